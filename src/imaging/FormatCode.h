#pragma once
// Which decoder a file's first bytes ask for. The format codes are the engine's.

#include <cstdint>
#include <optional>
#include <span>

#include "engine/ImageFormat.h"

namespace imaging {

using enum engine::ImageFormat;
using engine::formatName;
using engine::kFormatCount;

/// The format that a file's first bytes identify beyond doubt, if any. TGA has no signature and
/// PCX's is one byte, so neither is ever named here.
std::optional<int> formatFromSignature(std::span<const std::uint8_t> head);

/// The decoder for a file given `code` by its extension: the one its signature names, else
/// `code` itself when that format has no signature (or, for AVIF and HEIF, when the file type box
/// names a brand not listed); empty when the bytes are not of `code`'s kind.
std::optional<int> decoderFor(int code, std::span<const std::uint8_t> head);

}  // namespace imaging
