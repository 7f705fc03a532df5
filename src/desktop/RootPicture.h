#pragma once
// The picture the bare X root window shows, rendered to the screen's size.

#include "engine/Placement.h"

#include <cstdint>
#include <vector>

namespace desktop {

/// Pixels as 0x00RRGGBB, rows top-down.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool empty() const { return pixels.empty(); }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

/// `picture` centred (cropped when larger than the screen, black around it when
/// smaller), tiled from the top-left corner, or stretched to `width` x `height` with
/// bilinear filtering. Empty when there is no memory for it.
RgbImage renderRootPicture(const RgbImage& picture, int width, int height, engine::Placement placement);

}  // namespace desktop
