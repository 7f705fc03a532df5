#pragma once
// The image list of a window under test: what it holds, and filling it in one step.

#include "controls/ListBoxEx.h"

#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> listItems(const controls::CListBoxEx& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.GetCount(); ++i) items.push_back(list.GetText(i));
    return items;
}

/// Replaces the list's items with `items` and selects `selected` (-1: nothing).
inline void fillList(controls::CListBoxEx& list, const std::vector<std::string>& items, int selected) {
    list.ResetContent();
    for (const auto& item : items) list.InsertString(-1, item);
    list.SetCurSel(selected);
}

}  // namespace testsupport
