#include "engine/ImageFormat.h"

#include <array>
#include <utility>

namespace engine {

std::string fileExtension(std::string_view path) {
    const auto dot = path.rfind('.');
    if (dot == std::string_view::npos) return {};
    return std::string(path.substr(dot + 1));
}

std::optional<int> formatCodeForExtension(std::string_view ext) {
    // Tested in this order, as the applier always has.
    static constexpr std::array<std::pair<std::string_view, int>, 10> kCodes{{
        {"bmp", 0}, {"jpg", 2}, {"jpeg", 2}, {"gif", 1}, {"png", 3},
        {"ico", 4}, {"tiff", 5}, {"tif", 5}, {"tga", 6}, {"pcx", 7},
    }};
    std::string lower(ext);
    for (char& ch : lower) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    for (const auto& [name, code] : kCodes) {
        if (lower == name) return code;
    }
    return std::nullopt;
}

}  // namespace engine
