#include "desktop/XPixelFormat.h"

#include <bit>

namespace desktop {
namespace {

// An 8-bit channel value placed in `mask`, keeping its most significant bits.
uint32_t placeChannel(uint32_t value8, uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const uint32_t scaled = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
    return (scaled << shift) & mask;
}

}  // namespace

std::string unsupportedReason(const XPixelFormat& format) {
    if (format.bitsPerPixel != 16 && format.bitsPerPixel != 24 && format.bitsPerPixel != 32)
        return "The X screen uses " + std::to_string(format.bitsPerPixel) +
               " bits per pixel; Trevanic draws the root window only at 16, 24 or 32";
    if (!format.redMask || !format.greenMask || !format.blueMask)
        return "The X screen has no true-colour visual; Trevanic cannot draw the root window on it";
    return {};
}

std::size_t xRowBytes(const XPixelFormat& format, int width) {
    const std::size_t bits = static_cast<std::size_t>(width) * static_cast<std::size_t>(format.bitsPerPixel);
    const auto pad = static_cast<std::size_t>(format.scanlinePad);
    return (bits + pad - 1) / pad * pad / 8;
}

std::vector<uint8_t> toXImageRows(const RgbImage& image, const XPixelFormat& format, int firstRow, int rowCount) {
    const std::size_t stride = xRowBytes(format, image.width);
    const int bytesPerPixel = format.bitsPerPixel / 8;
    std::vector<uint8_t> bytes(stride * static_cast<std::size_t>(rowCount), 0);
    for (int row = 0; row < rowCount; ++row) {
        uint8_t* out = bytes.data() + stride * static_cast<std::size_t>(row);
        for (int x = 0; x < image.width; ++x, out += bytesPerPixel) {
            const uint32_t rgb = image.at(x, firstRow + row);
            const uint32_t pixel = placeChannel((rgb >> 16) & 0xFF, format.redMask) |
                                   placeChannel((rgb >> 8) & 0xFF, format.greenMask) | placeChannel(rgb & 0xFF, format.blueMask);
            for (int b = 0; b < bytesPerPixel; ++b) {
                const int shift = format.mostSignificantByteFirst ? 8 * (bytesPerPixel - 1 - b) : 8 * b;
                out[b] = static_cast<uint8_t>(pixel >> shift);
            }
        }
    }
    return bytes;
}

}  // namespace desktop
