#include "engine/ImageFormat.h"

namespace engine {

std::string fileExtension(std::string_view path) {
    const auto dot = path.rfind('.');
    if (dot == std::string_view::npos) return {};
    return std::string(path.substr(dot + 1));
}

std::optional<int> formatCodeForExtension(std::string_view ext) {
    std::string lower(ext);
    for (char& ch : lower) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    for (const auto& format : kImageFormats) {
        for (const std::string_view known : format.extensions) {
            if (!known.empty() && lower == known) return format.code;
        }
    }
    return std::nullopt;
}

const char* formatName(int code) {
    return code >= 0 && code < kFormatCount ? kImageFormats[static_cast<std::size_t>(code)].name : "unknown";
}

}  // namespace engine
