#pragma once
// The image list's control. Every change of its items goes through these operations,
// which insert at the position they are told (the list is never sorted).

#include "framework/ListItems.h"

#include <QListWidget>
#include <QPointer>
#include <string>
#include <string_view>
#include <vector>

namespace controls {

class CListBoxEx {
public:
    CListBoxEx() = default;
    virtual ~CListBoxEx() = default;
    CListBoxEx(const CListBoxEx&) = delete;
    CListBoxEx& operator=(const CListBoxEx&) = delete;

    /// Takes over the dialog's list control.
    virtual void attach(QListWidget* list);
    QListWidget* widget() const { return list_; }

    virtual void ResetContent();
    /// Inserts at `index` (-1: at the end); returns the index or -1.
    virtual int InsertString(int index, std::string_view text);
    /// Removes item `index`; returns the number of items left, or -1.
    virtual int DeleteString(int index);
    virtual int AddString(std::string_view text) { return InsertString(-1, text); }
    /// Inserts all of `batch` at the end in one step, as that many InsertString(-1) would.
    virtual void AppendStrings(const framework::ListItemBatch& batch);

    int GetCount() const;
    /// The selected index; -1 for none.
    int GetCurSel() const;
    /// Selects `index`; -1 or an index outside the list selects nothing.
    void SetCurSel(int index);
    std::string GetText(int index) const;

private:
    QPointer<QListWidget> list_;
};

}  // namespace controls
