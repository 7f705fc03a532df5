#pragma once
// Pixels as the root back end handles them: the screen-sized result, and a view of a
// picture's rows as a bitmap or the imaging kit holds them.

#include "desktop/PrefaultedAllocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace desktop {

using PixelVector = std::vector<std::uint32_t, PrefaultedAllocator<std::uint32_t>>;

/// Pixels as 0x00RRGGBB, rows top-down.
struct RgbImage {
    int width = 0;
    int height = 0;
    PixelVector pixels;

    bool empty() const { return pixels.empty(); }
    const std::uint32_t& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    std::uint32_t* row(int y) { return &pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)]; }
};

/// A picture as 24-bit rows, blue first, top-down, `stride` bytes apart.
struct BgrView {
    int width = 0;
    int height = 0;
    const std::uint8_t* data = nullptr;
    std::size_t stride = 0;

    const std::uint8_t* row(int y) const { return data + static_cast<std::size_t>(y) * stride; }
};

}  // namespace desktop
