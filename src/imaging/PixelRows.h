#pragma once
// Rows of 8-bit RGB or RGBA samples, as the newer formats' libraries hand them, turned into the
// blue-green-red rows the sinks take, alpha composited over black as every format here does.

#include <cstddef>
#include <cstdint>

namespace imaging {

/// Converts `count` pixels of `channels` (3 RGB or 4 RGBA) samples each. Colour premultiplied by its
/// alpha already stands over black and is taken as it is.
void rgbToBgr(const std::uint8_t* in, int channels, std::uint8_t* out, std::size_t count, bool premultiplied = false);

}  // namespace imaging
