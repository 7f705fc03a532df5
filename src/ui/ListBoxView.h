#pragma once
// The image list box as the view of the list (core::ImageList): each change of the list is shown in
// the box as it is made, and a selection the user (or the data exchange) makes in the box is the
// list's selection.

#include "controls/ListBoxEx.h"
#include "core/ImageList.h"

#include <QObject>
#include <functional>

namespace ui {

class ListBoxView : public QObject, public core::ImageListView {
    Q_OBJECT
public:
    ListBoxView(core::ImageList& list, controls::CListBoxEx& box);
    ~ListBoxView() override;
    ListBoxView(const ListBoxView&) = delete;
    ListBoxView& operator=(const ListBoxView&) = delete;

    /// Shows the list in the box (which has its widget now) and follows it from here on.
    void attach();
    /// Called after each change of the entries.
    void onEntriesChanged(std::function<void()> changed) { changed_ = std::move(changed); }

    void inserted(int index, std::span<const std::string> entries) override;
    void removed(int index) override;
    void replaced() override;
    void selected(int index) override;

private:
    void takeSelectionFromBox();

    core::ImageList& list_;
    controls::CListBoxEx& box_;
    std::function<void()> changed_;
    /// The box is being changed from the list: what it reports meanwhile is not the user's.
    bool showing_ = false;
};

}  // namespace ui
