#pragma once
// The pictures a desktop that draws the wallpaper itself is handed: what each of its
// monitors shows of wallpaper.bmp, drawn by Trevanic (reduced by averaging the area each
// pixel covers, enlarged bilinearly, placed as the style says, in device pixels, on the
// desktop's own background colour), so that the desktop draws them as they are.

#include "base/Result.h"
#include "desktop/Monitor.h"
#include "desktop/RgbImage.h"
#include "engine/Placement.h"

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

/// How a desktop takes the wallpaper.
enum class Handing {
    Itself,      // the bitmap itself: the desktop (the bare X root back end) draws each monitor
    Spanning,    // one picture across the monitors' layout
    PerMonitor,  // one picture for each monitor
};

/// What the pictures are drawn on, at once, and where each monitor's part of it lies.
struct Canvas {
    int width = 0, height = 0;
    std::vector<ScreenRect> parts;  // one per monitor, in their order

    bool operator==(const Canvas&) const = default;
};

/// Spanning: the monitors' layout from its top-left corner, scaled so that no monitor has
/// fewer pixels than it shows. PerMonitor: the monitors side by side, each at its device size.
/// Empty when a monitor has no size, or the canvas is beyond any real layout.
Canvas canvasFor(const std::vector<Monitor>& monitors, Handing handing);

/// The canvas drawn, and its pieces that are handed as pictures of their own.
struct Composition {
    RgbImage canvas;
    std::vector<ScreenRect> pictures;  // the whole canvas (Spanning), or each monitor's part
};

/// Draws the bitmap at `bmpPaths[i]` as `monitors[i]` shows it in `placement` (one path: the same
/// picture on each), on `background` (0x00RRGGBB). Fails, saying why, when the monitors give no
/// canvas, a picture cannot be read, or the canvas does not fit in memory.
base::Result<Composition> composePictures(const std::vector<std::string>& bmpPaths, const std::vector<Monitor>& monitors,
                                          Handing handing, engine::Placement placement, std::uint32_t background);
inline base::Result<Composition> composePictures(const std::string& bmpPath, const std::vector<Monitor>& monitors,
                                                 Handing handing, engine::Placement placement, std::uint32_t background) {
    return composePictures(std::vector<std::string>{bmpPath}, monitors, handing, placement, background);
}

/// Writes the pictures of `composition` into `folder` under names never used before, in
/// their order. Each is written whole; on failure none is left.
base::Result<std::vector<std::string>> writeComposition(const Composition& composition, const std::string& folder);

}  // namespace desktop
