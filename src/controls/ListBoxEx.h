#pragma once
// The image list's control. Every change of its items goes through these operations,
// which insert at the position they are told (the list is never sorted), and which
// keep the horizontal scroll range as wide as the widest item, so that long paths
// can be scrolled sideways.

#include "framework/ListItems.h"

#include <QFutureWatcher>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace controls {

class CListBoxEx {
public:
    CListBoxEx();
    virtual ~CListBoxEx();
    CListBoxEx(const CListBoxEx&) = delete;
    CListBoxEx& operator=(const CListBoxEx&) = delete;

    /// Takes over the dialog's list control.
    virtual void attach(QListWidget* list);
    QListWidget* widget() const { return list_; }

    /// Empties the list; the horizontal range becomes 0.
    virtual void ResetContent();
    /// Inserts at `index` (-1: at the end); returns the index or -1. Widens the range
    /// to the new text, never narrows it.
    virtual int InsertString(int index, std::string_view text);
    /// Removes item `index`; returns the number of items left, or -1. The range
    /// becomes that of the widest item left.
    virtual int DeleteString(int index);
    virtual int AddString(std::string_view text) { return InsertString(-1, text); }
    /// Inserts all of `batch` at the end in one step, as that many InsertString(-1)
    /// would. Many new items are measured on a worker thread, a few (or those whose rows
    /// moved meanwhile) a slice at a time while the program is idle, so that a long list
    /// shows at once and stays responsive; the range widens as they are.
    virtual void AppendStrings(const framework::ListItemBatch& batch);

    int GetCount() const;
    /// The selected index; -1 for none.
    int GetCurSel() const;
    /// Selects `index`; -1 or an index outside the list selects nothing.
    void SetCurSel(int index);
    std::string GetText(int index) const;

    /// The width of `text` in the list's font plus one average character; 0 with no list.
    int GetTextWidth(std::string_view text) const;
    /// The largest GetTextWidth of the items whose text is not empty; 0 for none.
    int GetMaxTextWidth();
    /// The width the list can be scrolled over, in pixels.
    int GetHorizontalExtent() const { return extent_; }
    /// Whether items appended in one step are still waiting to be measured.
    bool measuring() const { return unmeasured_ > 0; }

private:
    static constexpr int kUnmeasured = -1;

    int widthOf(const QString& text) const;
    void SetHorizontalExtent(int extent);
    void widenTo(int width);
    void remember(int width);
    void forget(int width);
    int widestMeasured() const;
    /// Records the measured `width` of waiting row `row`; gives what it widens the range to.
    int takeWidth(std::size_t row, int width);
    /// Measures waiting items for a few milliseconds; `all`: until none waits.
    void measureWaiting(bool all);
    /// Hands the waiting items from the first of them on to a worker thread; `appended`
    /// holds the texts of the last rows, just appended.
    void measureInBackground(const QStringList& appended);
    /// Takes the worker's widths; what still waits is measured in slices.
    void takeBackgroundWidths();
    /// Ends the worker's part: its widths would land on rows that have moved.
    void abandonBackground();

    QPointer<QListWidget> list_;
    int extent_ = 0;
    /// The GetTextWidth of each item, in list order; 0 for an empty item.
    std::vector<int> widths_;
    /// How many measured non-empty items have each width.
    std::map<int, int> widthCounts_;
    int unmeasured_ = 0;
    std::size_t measureFrom_ = 0;
    QTimer measureTimer_;
    /// The worker measuring rows [backgroundFirst_, ...), if any, and how to stop it early.
    std::unique_ptr<QFutureWatcher<std::vector<int>>> background_;
    std::shared_ptr<std::atomic<bool>> backgroundStop_;
    std::size_t backgroundFirst_ = 0;
};

}  // namespace controls
