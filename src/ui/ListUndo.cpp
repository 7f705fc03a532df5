#include "ui/ListUndo.h"

namespace ui {

void ListUndo::rememberWholeList(const controls::CListBoxEx& list, bool keepListFile) {
    Step step{true, {}, -1, list.GetCurSel(), keepListFile};
    step.items.reserve(static_cast<std::size_t>(list.GetCount()));
    for (int i = 0; i < list.GetCount(); ++i) step.items.push_back(list.GetText(i));
    // Load List empties the list through Clear: the same state is kept once.
    if (!steps_.empty() && steps_.back().wholeList && steps_.back().items == step.items &&
        steps_.back().selected == step.selected)
        return;
    push(std::move(step));
}

void ListUndo::rememberItem(const controls::CListBoxEx& list, int index, bool keepListFile) {
    // Only the removed item is kept: a long list deleted from one by one costs no copies of it.
    push(Step{false, {list.GetText(index)}, index, list.GetCurSel(), keepListFile});
}

void ListUndo::push(Step step) {
    steps_.push_back(std::move(step));
    while (steps_.size() > kDepth) steps_.pop_front();
}

bool ListUndo::undo(controls::CListBoxEx& list, bool& keepListFile) {
    if (steps_.empty()) return false;
    Step step = std::move(steps_.back());
    steps_.pop_back();
    if (step.wholeList) {
        list.ResetContent();
        framework::ListItemBatch batch;
        batch.reserve(static_cast<qsizetype>(step.items.size()));
        for (const std::string& item : step.items) batch.add(item);
        list.AppendStrings(batch);
    } else {
        list.InsertString(step.index, step.items.front());
    }
    list.SetCurSel(step.selected);
    keepListFile = step.keepListFile;
    return true;
}

}  // namespace ui
