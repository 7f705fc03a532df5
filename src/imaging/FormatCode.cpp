#include "imaging/FormatCode.h"

#include <cstring>

namespace imaging {

std::optional<int> formatFromSignature(std::span<const std::uint8_t> head) {
    struct Signature {
        int code;
        std::size_t length;
        const char* bytes;
    };
    static constexpr Signature kSignatures[] = {
        {kPng, 8, "\x89PNG\r\n\x1a\n"}, {kJpeg, 3, "\xff\xd8\xff"}, {kGif, 6, "GIF87a"},
        {kGif, 6, "GIF89a"},            {kTiff, 4, "II*\0"},        {kTiff, 4, "MM\0*"},
        {kTiff, 4, "II+\0"},            {kTiff, 4, "MM\0+"},        // BigTIFF
        {kIco, 4, "\0\0\1\0"},          {kBmp, 2, "BM"},
    };
    for (const auto& s : kSignatures) {
        if (head.size() >= s.length && std::memcmp(head.data(), s.bytes, s.length) == 0) return s.code;
    }
    return std::nullopt;
}

std::optional<int> decoderFor(int code, std::span<const std::uint8_t> head) {
    if (const auto named = formatFromSignature(head)) return named;
    if (code == kTga || code == kPcx) return code;
    return std::nullopt;
}

}  // namespace imaging
