#include "ui/ListUndo.h"

namespace ui {

void ListUndo::rememberWholeList(const controls::CListBoxEx& list, bool keepListFile) {
    Step step{Kind::WholeList, {}, -1, list.GetCurSel(), keepListFile};
    step.items.reserve(static_cast<std::size_t>(list.GetCount()));
    for (int i = 0; i < list.GetCount(); ++i) step.items.push_back(list.GetText(i));
    // Load List empties the list through Clear: the same state is kept once.
    if (!steps_.empty() && steps_.back().kind == Kind::WholeList && steps_.back().items == step.items &&
        steps_.back().selected == step.selected)
        return;
    push(std::move(step));
}

void ListUndo::rememberItem(const controls::CListBoxEx& list, int index, bool keepListFile) {
    // Only the removed item is kept: a long list deleted from one by one costs no copies of it.
    push(Step{Kind::RemovedItem, {list.GetText(index)}, index, list.GetCurSel(), keepListFile});
}

void ListUndo::rememberInsertion(const controls::CListBoxEx& list, int index, std::vector<std::string> items,
                                 bool keepListFile) {
    push(Step{Kind::Insertion, std::move(items), index, list.GetCurSel(), keepListFile});
}

// The inserted items go, last first; one moved since is looked for by its text.
void ListUndo::removeInserted(controls::CListBoxEx& list, const Step& step) {
    for (std::size_t k = step.items.size(); k-- > 0;) {
        const std::string& text = step.items[k];
        int at = step.index + static_cast<int>(k);
        if (at >= list.GetCount() || list.GetText(at) != text) {
            at = -1;
            for (int i = list.GetCount() - 1; i >= 0 && at < 0; --i)
                if (list.GetText(i) == text) at = i;
        }
        if (at >= 0) list.DeleteString(at);
    }
}

void ListUndo::push(Step step) {
    steps_.push_back(std::move(step));
    while (steps_.size() > kDepth) steps_.pop_front();
}

bool ListUndo::undo(controls::CListBoxEx& list, bool& keepListFile) {
    if (steps_.empty()) return false;
    Step step = std::move(steps_.back());
    steps_.pop_back();
    switch (step.kind) {
        case Kind::WholeList: {
            list.ResetContent();
            framework::ListItemBatch batch;
            batch.reserve(static_cast<qsizetype>(step.items.size()));
            for (const std::string& item : step.items) batch.add(item);
            list.AppendStrings(batch);
            break;
        }
        case Kind::RemovedItem: list.InsertString(step.index, step.items.front()); break;
        case Kind::Insertion: removeInserted(list, step); break;
    }
    list.SetCurSel(step.selected);
    keepListFile = step.keepListFile;
    return true;
}

}  // namespace ui
