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
    // CR and LF are each looked for on their own (a fast memchr), and where the next one
    // lies is kept until it is passed: looking for either at each byte costs several
    // times more on a long list.
    constexpr std::size_t none = std::string_view::npos;
    std::size_t start = 0;
    std::size_t cr = bytes.find('\r');
    std::size_t lf = bytes.find('\n');
    while (start < bytes.size()) {
        if (cr != none && cr < start) cr = bytes.find('\r', start);
        if (lf != none && lf < start) lf = bytes.find('\n', start);
        const std::size_t end = cr < lf ? cr : lf;
        if (end == none) {
            onItem(bytes.substr(start));
            return;
        }
        onItem(bytes.substr(start, end - start));
        const bool crLf = end == cr && lf == end + 1;
        start = end + (crLf ? 2 : 1);
    }
}

/// Each item followed by CR LF; an empty list gives no bytes at all.
std::string writeListFile(const std::vector<std::string>& items);

/// The name a list is saved under: ".trv" is added unless the name holds it anywhere
/// (case matters: "holiday.TRV" becomes "holiday.TRV.trv").
std::string withListExtension(std::string_view chosen);

}  // namespace engine
