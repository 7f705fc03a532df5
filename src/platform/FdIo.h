#pragma once
// Small helpers over file descriptors and text, shared by the file writers and readers.

#include <string_view>

namespace platform {

/// Writes all of `bytes` to `fd`, retrying after interruptions; false on failure (errno tells why).
bool writeAll(int fd, std::string_view bytes);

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

}  // namespace platform
