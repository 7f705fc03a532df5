#pragma once
// The image-list file (list.ini and the user's .trv files): one path per line. The
// program ends each line with CR LF; files from other tools end them with LF or CR,
// and load the same. Items are bytes and round-trip exactly, whatever their length.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// CR LF, LF and CR each end an item (an empty line gives an empty item); a last line
/// without an ending is an item too.
std::vector<std::string> readListFile(std::string_view bytes);

/// The same walk, handing each item to `onItem` as a view into `bytes`.
template <typename OnItem>
void forEachListItem(std::string_view bytes, OnItem onItem) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            onItem(bytes);
            return;
        }
        onItem(bytes.substr(0, end));
        const bool crLf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
        bytes.remove_prefix(end + (crLf ? 2 : 1));
    }
}

/// Each item followed by CR LF; an empty list gives no bytes at all.
std::string writeListFile(const std::vector<std::string>& items);

/// The name a list is saved under: ".trv" is added unless the name holds it anywhere
/// (case matters: "holiday.TRV" becomes "holiday.TRV.trv").
std::string withListExtension(std::string_view chosen);

}  // namespace engine
