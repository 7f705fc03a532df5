#pragma once
// The image list of a window under test: what its list box shows.

#include "controls/ListBoxEx.h"

#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> listItems(const controls::CListBoxEx& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.GetCount(); ++i) items.push_back(list.GetText(i));
    return items;
}

}  // namespace testsupport
