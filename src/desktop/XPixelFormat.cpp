/*
 * Converts rows of 0xRRGGBB pixels to the depth, channel masks, byte order and row padding an X
 * server asks for. pixelFormatSupported is the gate to pass first, as the conversion itself checks
 * nothing. toXImageRows then copies rows whole where the layouts agree and otherwise builds them
 * pixel by pixel.
 */
#include "desktop/XPixelFormat.h"

#include <bit>
#include <cstring>

namespace desktop {
namespace {

// Where an 8-bit channel value goes in a pixel of the server's: its most significant bits kept.
struct ChannelPlace {
    int shift = 0;       // left shift of the kept bits; a negative one drops low bits first
    uint32_t mask = 0;

    explicit ChannelPlace(uint32_t channelMask) : mask(channelMask) {
        // Lines up the top bit of an 8-bit value with the top bit of the mask. For mask 0xF800 the
        // shift is 11 + 5 - 8 = 8, so 0xFF lands as 0xF800; for mask 0x1F it is 0 + 5 - 8 = -3, so
        // 0xFF becomes 0x1F.
        if (mask != 0) shift = std::countr_zero(mask) + std::popcount(mask) - 8;
    }
    uint32_t place(uint32_t value8) const { return (shift >= 0 ? value8 << shift : value8 >> -shift) & mask; }
};

}  // namespace

base::Status pixelFormatSupported(const XPixelFormat& format) {
    if (format.bitsPerPixel != 16 && format.bitsPerPixel != 24 && format.bitsPerPixel != 32)
        return base::fail("The X screen uses " + std::to_string(format.bitsPerPixel) +
                          " bits per pixel; Trevanic draws the root window only at 16, 24 or 32");
    if (!format.redMask || !format.greenMask || !format.blueMask)
        return base::fail("The X screen has no true-colour visual; Trevanic cannot draw the root window on it");
    return {};
}

bool matchesRgbImage(const XPixelFormat& format) {
    return std::endian::native == std::endian::little && format.bitsPerPixel == 32 && format.scanlinePad == 32 &&
           !format.mostSignificantByteFirst && format.redMask == 0xFF0000 && format.greenMask == 0xFF00 &&
           format.blueMask == 0xFF;
}

std::size_t xRowBytes(const XPixelFormat& format, int width) {
    const std::size_t bits = static_cast<std::size_t>(width) * static_cast<std::size_t>(format.bitsPerPixel);
    const auto pad = static_cast<std::size_t>(format.scanlinePad);
    // Rounds up to whole pad units, so the pad must not be zero. Five pixels at 24 bits with a pad
    // of 32 are 120 bits, rounded to 128, or 16 bytes.
    return (bits + pad - 1) / pad * pad / 8;
}

std::vector<uint8_t> toXImageRows(const RgbImage& image, const XPixelFormat& format, int firstRow, int rowCount) {
    const std::size_t stride = xRowBytes(format, image.width);
    const int bytesPerPixel = format.bitsPerPixel / 8;
    // Zero-filled, so the padding at the end of a row has a defined value.
    std::vector<uint8_t> bytes(stride * static_cast<std::size_t>(rowCount), 0);
    const ChannelPlace red(format.redMask), green(format.greenMask), blue(format.blueMask);
    for (int row = 0; row < rowCount; ++row) {
        uint8_t* out = bytes.data() + stride * static_cast<std::size_t>(row);
        if (matchesRgbImage(format)) {
            std::memcpy(out, &image.at(0, firstRow + row), static_cast<std::size_t>(image.width) * 4);
            continue;
        }
        for (int x = 0; x < image.width; ++x, out += bytesPerPixel) {
            const uint32_t rgb = image.at(x, firstRow + row);
            const uint32_t pixel = red.place((rgb >> 16) & 0xFF) | green.place((rgb >> 8) & 0xFF) | blue.place(rgb & 0xFF);
            for (int b = 0; b < bytesPerPixel; ++b) {
                // Writes the pixel byte by byte, independent of this machine's own byte order.
                // With 4 bytes and the most significant first, the shifts run 24, 16, 8, 0.
                const int shift = format.mostSignificantByteFirst ? 8 * (bytesPerPixel - 1 - b) : 8 * b;
                out[b] = static_cast<uint8_t>(pixel >> shift);
            }
        }
    }
    return bytes;
}

}  // namespace desktop
