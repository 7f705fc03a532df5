#pragma once
// Decoding an image file of any of the formats we read, and converting it to the bitmap file.

#include <cstdint>
#include <span>
#include <string>

#include "imaging/Image.h"
#include "imaging/Limits.h"
#include "imaging/Status.h"

namespace imaging {

/// The picture, or the status and the words for the status line that say why not.
using DecodeResult = base::Result<Image, Status>;

/// Decodes the file at `path` with the decoder of `formatCode` (a code of engine::ImageFormat),
/// or with the one its first bytes name. Never throws.
DecodeResult decodeImage(const std::string& path, int formatCode, const Limits& limits = {});

/// The same for bytes already in memory.
DecodeResult decodeImageBytes(std::span<const std::uint8_t> bytes, int formatCode, const Limits& limits = {});

/// Decodes `imagePath` and writes it as the 24-bit bitmap `bitmapPath`, streaming rows where the
/// format allows. On any failure `bitmapPath` is left as it was. Never throws.
Outcome convertToBitmap(const std::string& imagePath, int formatCode, const std::string& bitmapPath,
                        const Limits& limits = {});

}  // namespace imaging
