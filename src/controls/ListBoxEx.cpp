#include "controls/ListBoxEx.h"

#include "framework/ListItems.h"

namespace controls {

void CListBoxEx::attach(QListWidget* list) { list_ = list; }

void CListBoxEx::ResetContent() {
    if (list_) list_->clear();
}

int CListBoxEx::InsertString(int index, std::string_view text) {
    if (!list_ || index < -1 || index > list_->count()) return -1;
    const int at = index == -1 ? list_->count() : index;
    list_->insertItem(at, framework::makeListItem(text));
    return at;
}

void CListBoxEx::AppendStrings(const framework::ListItemBatch& batch) {
    if (list_) framework::insertListItems(*list_, list_->count(), batch);
}

int CListBoxEx::DeleteString(int index) {
    if (!list_ || index < 0 || index >= list_->count()) return -1;
    delete list_->takeItem(index);
    return list_->count();
}

int CListBoxEx::GetCount() const { return list_ ? list_->count() : 0; }

int CListBoxEx::GetCurSel() const { return list_ ? framework::selectedRow(*list_) : -1; }

void CListBoxEx::SetCurSel(int index) {
    if (list_) framework::selectRow(*list_, index);
}

std::string CListBoxEx::GetText(int index) const {
    if (!list_ || index < 0 || index >= list_->count()) return {};
    return framework::listItemBytes(list_->item(index));
}

}  // namespace controls
