#pragma once
// The image-list file (list.ini and the user's .trv files): one path per line, each
// line ended by CR LF. Items are bytes and round-trip exactly, whatever their length.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A CR ends an item (an empty line gives an empty item); an LF is dropped wherever it
/// stands; bytes after the last CR are dropped.
std::vector<std::string> readListFile(std::string_view bytes);

/// The same walk, handing each item to `onItem` as a view that lasts for the call
/// (no copy unless the line holds an LF to drop).
template <typename OnItem>
void forEachListItem(std::string_view bytes, OnItem onItem) {
    std::string withoutLf;
    for (std::size_t cr = bytes.find('\r'); cr != std::string_view::npos; cr = bytes.find('\r')) {
        const std::string_view line = bytes.substr(0, cr);
        bytes.remove_prefix(cr + 1);
        if (line.find('\n') == std::string_view::npos) {
            onItem(line);
            continue;
        }
        withoutLf.clear();
        for (const char c : line)
            if (c != '\n') withoutLf.push_back(c);
        onItem(std::string_view(withoutLf));
    }
}

/// Each item followed by CR LF; an empty list gives no bytes at all.
std::string writeListFile(const std::vector<std::string>& items);

/// The name a list is saved under: ".trv" is added unless the name holds it anywhere
/// (case matters: "holiday.TRV" becomes "holiday.TRV.trv").
std::string withListExtension(std::string_view chosen);

}  // namespace engine
