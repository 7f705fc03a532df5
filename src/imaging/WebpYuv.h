#pragma once
// A lossy WebP picture is YUV 4:2:0. Decoded as such it takes half the memory of its RGB rows, and each
// RGB row is made here when it is handed on, the way libwebp makes it: chroma brought to full size by
// its "fancy" upsampling (each pixel weighs the four nearest chroma samples 9:3:3:1), then BT.601
// limited-range YUV to RGB in its 14-bit fixed point, so the rows match dwebp's exactly.

#include <cstddef>
#include <cstdint>

namespace imaging {

/// The planes of a 4:2:0 picture `width` by `height`; the chroma planes are half its size, rounded up.
struct YuvPlanes {
    const std::uint8_t* y = nullptr;
    const std::uint8_t* u = nullptr;
    const std::uint8_t* v = nullptr;
    std::size_t yStride = 0;
    std::size_t uvStride = 0;
    int width = 0;
    int height = 0;
};

/// Writes row `row` of the picture as blue-green-red samples to `out`. It reads the chroma rows
/// row / 2 and (row + 1) / 2 that exist, so a row can be made once the chroma row below it is decoded.
void webpYuvRowToBgr(const YuvPlanes& planes, int row, std::uint8_t* out);

}  // namespace imaging
