/*
 * Mirrors a core::ImageList into a list box and passes selections made in the box back to the
 * list. attach() comes first: it registers the view, fills the box and only then connects the
 * box's signal. The list's notifications arrive as inserted, removed, replaced and selected, each
 * of which raises showing_ while it touches the box.
 */
#include "ui/ListBoxView.h"

#include <QListWidget>

namespace ui {
namespace {

// Fewer than this many entries go in one by one; more in one step, measured while the program idles.
constexpr std::size_t kBatchFrom = 8;

}  // namespace

ListBoxView::ListBoxView(core::ImageList& list, controls::CListBoxEx& box) : list_(list), box_(box) {}

ListBoxView::~ListBoxView() { list_.setView(nullptr); }

void ListBoxView::attach() {
    list_.setView(this);
    replaced();
    selected(list_.selected());
    if (QListWidget* widget = box_.widget())
        connect(widget, &QListWidget::itemSelectionChanged, this, &ListBoxView::takeSelectionFromBox);
}

void ListBoxView::takeSelectionFromBox() {
    if (!showing_) list_.select(box_.GetCurSel());
}

void ListBoxView::inserted(int index, std::span<const std::string> entries) {
    showing_ = true;
    // A batch is appended at the end, so eight entries placed at index 2 of a box of 5 go in one
    // by one.
    if (index == box_.GetCount() && entries.size() >= kBatchFrom) {
        framework::ListItemBatch batch;
        batch.reserve(static_cast<qsizetype>(entries.size()));
        for (const std::string& entry : entries) batch.add(entry);
        box_.AppendStrings(batch);
    } else {
        for (const std::string& entry : entries) box_.InsertString(index++, entry);
    }
    showing_ = false;
    if (changed_) changed_();
}

void ListBoxView::removed(int index) {
    showing_ = true;
    box_.DeleteString(index);
    showing_ = false;
    if (changed_) changed_();
}

void ListBoxView::replaced() {
    showing_ = true;
    box_.ResetContent();
    showing_ = false;
    // Ends in changed_ too, even when the list is empty.
    inserted(0, list_.entries());
}

void ListBoxView::selected(int index) {
    if (box_.GetCurSel() == index) return;
    showing_ = true;
    box_.SetCurSel(index);
    showing_ = false;
}

}  // namespace ui
