#include "desktop/RootPicture.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace desktop {
namespace {

// Copies `picture` with its top-left corner at (left, top) of `screen`, clipped.
void blit(const RgbImage& picture, RgbImage& screen, int left, int top) {
    const int x0 = std::max(0, left), x1 = std::min(screen.width, left + picture.width);
    const int y0 = std::max(0, top), y1 = std::min(screen.height, top + picture.height);
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* from = &picture.pixels[static_cast<std::size_t>(y - top) * picture.width + (x0 - left)];
        std::copy(from, from + (x1 - x0), &screen.pixels[static_cast<std::size_t>(y) * screen.width + x0]);
    }
}

std::uint32_t mix(std::uint32_t a, std::uint32_t b, int weightB) {  // weightB in 0..256
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
        out |= static_cast<std::uint32_t>((ca * (256 - weightB) + cb * weightB + 128) >> 8) << shift;
    }
    return out;
}

// Bilinear: each screen pixel's centre mapped into the picture, between its four neighbours.
void stretch(const RgbImage& picture, RgbImage& screen) {
    const double sx = static_cast<double>(picture.width) / screen.width;
    const double sy = static_cast<double>(picture.height) / screen.height;
    std::vector<int> xs(static_cast<std::size_t>(screen.width)), wx(static_cast<std::size_t>(screen.width));
    for (int x = 0; x < screen.width; ++x) {
        const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, picture.width - 1.0);
        xs[x] = static_cast<int>(fx);
        wx[x] = static_cast<int>(std::lround((fx - xs[x]) * 256));
    }
    for (int y = 0; y < screen.height; ++y) {
        const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, picture.height - 1.0);
        const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, picture.height - 1);
        const int wy = static_cast<int>(std::lround((fy - y0) * 256));
        std::uint32_t* out = &screen.pixels[static_cast<std::size_t>(y) * screen.width];
        for (int x = 0; x < screen.width; ++x) {
            const int x0 = xs[x], x1 = std::min(x0 + 1, picture.width - 1);
            const std::uint32_t top = mix(picture.at(x0, y0), picture.at(x1, y0), wx[x]);
            const std::uint32_t bottom = mix(picture.at(x0, y1), picture.at(x1, y1), wx[x]);
            out[x] = mix(top, bottom, wy);
        }
    }
}

}  // namespace

RgbImage renderRootPicture(const RgbImage& picture, int width, int height, engine::Placement placement) {
    RgbImage screen;
    if (picture.empty() || width <= 0 || height <= 0) return screen;
    try {
        screen.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    screen.width = width;
    screen.height = height;
    switch (placement) {
        case engine::Placement::Centered:
            // Integer halves; a picture larger than the screen gets negative offsets and is cropped evenly.
            blit(picture, screen, (width - picture.width) / 2, (height - picture.height) / 2);
            break;
        case engine::Placement::Tiled:
            for (int y = 0; y < height; y += picture.height)
                for (int x = 0; x < width; x += picture.width) blit(picture, screen, x, y);
            break;
        case engine::Placement::Stretched: stretch(picture, screen); break;
    }
    return screen;
}

}  // namespace desktop
