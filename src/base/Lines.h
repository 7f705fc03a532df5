#pragma once
// Walking the lines of a text file held in memory.

#include <string_view>

namespace base {

/// Calls `onLine` with each line of `text`, without its "\n" (a final line without one included).
template <typename OnLine>
void forEachLine(std::string_view text, OnLine onLine) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        onLine(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace base
