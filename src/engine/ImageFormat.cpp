/*
 * Answers questions about picture formats from the kImageFormats table: which code an extension
 * has, and what a format is called.
 */
#include "engine/ImageFormat.h"

#include "base/Ascii.h"

namespace engine {

std::string fileExtension(std::string_view path) {
    const auto dot = path.rfind('.');
    if (dot == std::string_view::npos) return {};
    return std::string(path.substr(dot + 1));
}

std::optional<int> formatCodeForExtension(std::string_view ext) {
    const std::string lower = base::ascii::toLower(ext);
    for (const auto& format : kImageFormats) {
        for (const std::string_view known : format.extensions) {
            // Table entries must be lower case to match. Empty ones are skipped, so a path without
            // an extension finds no format.
            if (!known.empty() && lower == known) return format.code;
        }
    }
    return std::nullopt;
}

std::string readableFormats() {
    std::string out;
    for (std::size_t i = 0; i < kFormatsAsUsersKnowThem.size(); ++i) {
        const ImageFormatInfo& format = kImageFormats[kFormatsAsUsersKnowThem[i]];
        // Three formats read "A, B and C".
        if (i > 0) out += i + 1 == kFormatsAsUsersKnowThem.size() ? " and " : ", ";
        if (format.alsoCalled) out += std::string(format.alsoCalled) + "/";
        out += format.name;
    }
    return out;
}

const char* formatName(int code) {
    // The code serves as the table index, so each entry's position must equal its code.
    return code >= 0 && code < kFormatCount ? kImageFormats[static_cast<std::size_t>(code)].name : "unknown";
}

}  // namespace engine
