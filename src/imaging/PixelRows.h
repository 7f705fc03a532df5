#pragma once
// Rows of samples as the newer formats' libraries hand them, turned into the blue-green-red rows the
// sinks take, alpha composited over black as every format here does.

#include <cstddef>
#include <cstdint>

#include "imaging/RowSink.h"

namespace imaging {

/// Converts `count` pixels of `channels` (3 RGB or 4 RGBA) samples each. Colour premultiplied by its
/// alpha already stands over black and is taken as it is.
void rgbToBgr(const std::uint8_t* in, int channels, std::uint8_t* out, std::size_t count, bool premultiplied = false);

/// Converts `count` pixels of 16-bit RGBA samples (host order, straight alpha) with the alpha kept at
/// its precision until the composite, which rounds once.
void rgba16ToBgr(const std::uint16_t* in, std::uint8_t* out, std::size_t count);

/// A plane of grey samples, with or without alpha, as AV1 and HEVC store a monochrome picture: `bits`
/// 8 (a byte a sample) or 9 to 16 (two bytes in host order). Alpha has the same depth and full range.
struct GreyPlanes {
    const std::uint8_t* grey = nullptr;
    const std::uint8_t* alpha = nullptr;  // null: opaque
    std::size_t greyStride = 0;
    std::size_t alphaStride = 0;
    int bits = 8;
    bool limitedRange = false;  // black at 16 and white at 235 (scaled to the depth)
    bool premultiplied = false;
};

/// Writes `count` pixels of row `row` of `planes`, from column `left`, as blue-green-red samples: the
/// range expanded once, whatever the picture's matrix coefficients say (a grey picture has no chroma
/// for them to mix), then alpha composited over black.
void greyRowToBgr(const GreyPlanes& planes, std::size_t row, std::size_t left, std::size_t count, std::uint8_t* out);

/// Hands `sink` the `width` x `height` part of `planes` whose top left is (`left`, `top`): the one way
/// grey AVIF and HEIC pictures become rows. `format` names the file's kind in a failure.
Outcome emitGrey(const GreyPlanes& planes, std::uint32_t left, std::uint32_t top, std::uint32_t width, std::uint32_t height,
                 RowSink& sink, const char* format);

}  // namespace imaging
