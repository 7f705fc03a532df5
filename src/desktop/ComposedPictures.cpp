/*
 * Plans a canvas for the monitors, draws each monitor's picture on it and writes the pieces out as
 * bitmap files. canvasFor fixes the geometry, composePictures draws on it and notes which
 * rectangles become files, and writeComposition saves those in the same order. An empty canvas is
 * the sign that no usable geometry exists.
 */
#include "desktop/ComposedPictures.h"

#include "desktop/FreshPicture.h"
#include "desktop/ScreenPicture.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace desktop {
namespace {

// A canvas beyond these is no layout of real monitors; composing it would only exhaust memory.
constexpr int kMaxSide = 32767;
// This is 134,217,728 pixels. A canvas of 32767 by 32767 passes the side limit but has over a
// billion pixels, so it is stopped here.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 27;

// Rounds to the nearest pixel, halves away from zero: 1707 at a factor of 1.5 is 2560.5 and gives
// 2561.
int scaled(int length, double factor) { return static_cast<int>(std::lround(length * factor)); }

Canvas spanning(const std::vector<Monitor>& monitors) {
    // The layout is in the desktop's units; a monitor whose scale is above 1 shows more
    // pixels than its area holds, and the whole span is drawn at the finest of them.
    double factor = 0;
    // A monitor 3840 pixels wide on an area 1920 wide raises the factor to 2, and a neighbour with
    // an area of 1920 and as many pixels is then drawn 3840 wide too. The divisions need areas
    // above zero, which canvasFor checks first.
    for (const Monitor& m : monitors)
        factor = std::max({factor, static_cast<double>(m.width) / m.area.width,
                           static_cast<double>(m.height) / m.area.height});
    std::vector<ScreenRect> areas;
    for (const Monitor& m : monitors)
        areas.push_back({scaled(m.area.x, factor), scaled(m.area.y, factor), scaled(m.area.width, factor),
                         scaled(m.area.height, factor)});
    SpannedScreen span = spannedScreen(areas);
    return {span.width, span.height, std::move(span.monitors)};
}

// Ignores where the monitors lie on the desktop. Monitors of 1920x1080 and 2560x1440 get parts
// starting at x 0 and 1920, both at the top edge, on a canvas of 4480x1440.
Canvas sideBySide(const std::vector<Monitor>& monitors) {
    Canvas canvas;
    for (const Monitor& m : monitors) {
        canvas.parts.push_back({canvas.width, 0, m.width, m.height});
        canvas.width += m.width;
        canvas.height = std::max(canvas.height, m.height);
    }
    return canvas;
}

bool fits(const Canvas& canvas) {
    return canvas.width > 0 && canvas.height > 0 && canvas.width <= kMaxSide && canvas.height <= kMaxSide &&
           std::int64_t{canvas.width} * canvas.height <= kMaxPixels;
}

void removeAll(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) ::unlink(path.c_str());
}

}  // namespace

Canvas canvasFor(const std::vector<Monitor>& monitors, Handing handing) {
    if (monitors.empty()) return {};
    // One monitor without a size voids the whole canvas, since leaving it out would break the
    // match between parts and monitors by index.
    for (const Monitor& m : monitors)
        if (m.width <= 0 || m.height <= 0 || m.area.width <= 0 || m.area.height <= 0) return {};
    Canvas canvas = handing == Handing::PerMonitor ? sideBySide(monitors) : spanning(monitors);
    return fits(canvas) ? canvas : Canvas{};
}

base::Result<Composition> composePictures(const std::vector<std::string>& bmpPaths, const std::vector<Monitor>& monitors,
                                          Handing handing, engine::Placement placement, std::uint32_t background) {
    const Canvas canvas = canvasFor(monitors, handing);
    if (canvas.parts.empty()) return base::fail("The desktop's monitors give no screen to draw the picture for");
    base::Result<RgbImage> drawn = drawScreenPictures(bmpPaths, canvas.width, canvas.height, canvas.parts, placement, background);
    if (!drawn.ok()) return drawn.failure();
    return Composition{std::move(drawn).value(), handing == Handing::PerMonitor
                                                     ? canvas.parts
                                                     : std::vector<ScreenRect>{{0, 0, canvas.width, canvas.height}}};
}

base::Result<std::vector<std::string>> writeComposition(const Composition& composition, const std::string& folder) {
    std::vector<std::string> written;
    for (const ScreenRect& piece : composition.pictures) {
        base::Result<std::string> name = reserveFreshName(folder, ".bmp");
        if (!name.ok()) {
            removeAll(written);
            return name.failure();
        }
        // Recorded before the write, so that a failed write has its own name removed along with
        // the earlier files.
        written.push_back(name.value());
        if (base::Status saved = writeScreenBitmap(composition.canvas, piece, name.value()); !saved.ok()) {
            removeAll(written);
            return saved.failure();
        }
    }
    return written;
}

}  // namespace desktop
