#pragma once
// The image format codes the program uses, and which decoder a file's first bytes ask for.

#include <cstdint>
#include <optional>
#include <span>

namespace imaging {

enum FormatCode : int { kBmp = 0, kGif = 1, kJpeg = 2, kPng = 3, kIco = 4, kTiff = 5, kTga = 6, kPcx = 7 };
inline constexpr int kFormatCount = 8;

/// "JPEG", "PNG", ... for a valid code.
const char* formatName(int code);

/// The format that a file's first bytes identify beyond doubt, if any. TGA has no signature and
/// PCX's is one byte, so neither is ever named here.
std::optional<int> formatFromSignature(std::span<const std::uint8_t> head);

/// The decoder for a file given `code` by its extension: the one its signature names, else
/// `code` itself when that format has no signature; empty when the bytes are not of `code`'s kind.
std::optional<int> decoderFor(int code, std::span<const std::uint8_t> head);

}  // namespace imaging
