/*
 * Converts between list file bytes and items, and completes the name of a saved list. Reading
 * copies each view, so the items outlive the input buffer.
 */
#include "engine/ListFile.h"

namespace engine {

std::vector<std::string> readListFile(std::string_view bytes) {
    std::vector<std::string> items;
    forEachListItem(bytes, [&items](std::string_view item) { items.emplace_back(item); });
    return items;
}

std::string writeListFile(const std::vector<std::string>& items) {
    std::size_t size = 0;
    // Two more bytes per item for its CR LF, so the appends below never reallocate.
    for (const auto& item : items) size += item.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    for (const auto& item : items) {
        bytes += item;
        bytes += "\r\n";
    }
    return bytes;
}

std::string withListExtension(std::string_view chosen) {
    std::string name(chosen);
    if (name.find(".trv") == std::string::npos) name += ".trv";
    return name;
}

}  // namespace engine
