#pragma once
// A decoded picture: 24-bit colour, alpha already composited over black.

#include <cstdint>
#include <vector>

namespace imaging {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgr;  // rows top-down, width * 3 bytes each, blue first

    const std::uint8_t* row(int y) const { return bgr.data() + static_cast<std::size_t>(y) * width * 3; }
};

}  // namespace imaging
