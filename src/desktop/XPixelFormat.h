#pragma once
// Turning rendered pixels into the bytes of an X image in the server's own format.

#include "base/Result.h"
#include "desktop/RgbImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

struct XPixelFormat {
    int bitsPerPixel = 32;   // 16, 24 or 32
    int scanlinePad = 32;    // each row is padded to a multiple of this many bits
    uint32_t redMask = 0xFF0000, greenMask = 0xFF00, blueMask = 0xFF;
    bool mostSignificantByteFirst = false;
};

/// Whether `format` can be written; why not, when it cannot.
base::Status pixelFormatSupported(const XPixelFormat& format);

/// Whether RgbImage's pixels, as they lie in memory, are already X image bytes of `format`.
bool matchesRgbImage(const XPixelFormat& format);

/// Bytes per row of an X image `width` pixels wide.
std::size_t xRowBytes(const XPixelFormat& format, int width);

/// Rows [firstRow, firstRow + rowCount) of `image` as X image bytes.
std::vector<uint8_t> toXImageRows(const RgbImage& image, const XPixelFormat& format, int firstRow, int rowCount);

}  // namespace desktop
