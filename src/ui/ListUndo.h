#pragma once
// The image list's recent past: Clear, New, Load List, Delete and a drop of files change it
// without a question, so each of the last few such changes can be taken back instead.

#include "controls/ListBoxEx.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace ui {

class ListUndo {
public:
    static constexpr std::size_t kDepth = 20;

    /// Remembers the whole list, before it is emptied or replaced. `keepListFile` goes
    /// back with it: whether the list file is to be left as it is at the end.
    void rememberWholeList(const controls::CListBoxEx& list, bool keepListFile);
    /// Remembers item `index`, before it is removed.
    void rememberItem(const controls::CListBoxEx& list, int index, bool keepListFile);
    /// Remembers that `items` are about to be inserted together at `index`.
    void rememberInsertion(const controls::CListBoxEx& list, int index, std::vector<std::string> items,
                           bool keepListFile);

    bool empty() const { return steps_.empty(); }
    /// Puts the list back as it was before the last remembered change and forgets that
    /// change; false when there is none. `keepListFile` receives the flag remembered with it.
    bool undo(controls::CListBoxEx& list, bool& keepListFile);

private:
    enum class Kind { WholeList, RemovedItem, Insertion };
    struct Step {
        Kind kind;
        std::vector<std::string> items;  ///< the whole list, the one removed item, or those inserted
        int index;                       ///< where the removed item stood, or the first inserted one
        int selected;
        bool keepListFile;
    };
    void push(Step step);
    static void removeInserted(controls::CListBoxEx& list, const Step& step);

    std::deque<Step> steps_;
};

}  // namespace ui
