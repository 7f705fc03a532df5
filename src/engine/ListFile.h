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

/// Each item followed by CR LF; an empty list gives no bytes at all.
std::string writeListFile(const std::vector<std::string>& items);

/// The name a list is saved under: ".trv" is added unless the name holds it anywhere
/// (case matters: "holiday.TRV" becomes "holiday.TRV.trv").
std::string withListExtension(std::string_view chosen);

}  // namespace engine
