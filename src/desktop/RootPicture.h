#pragma once
// The picture a screen shows: placed in each monitor's rectangle, the background colour
// (black unless given) around a smaller centred picture and where no monitor is. Drawn from the picture's rows as they are read, in either order,
// so that no copy of the whole picture is ever held.

#include "desktop/PictureScaler.h"
#include "desktop/RgbImage.h"
#include "engine/Placement.h"

#include <memory>
#include <vector>

namespace desktop {

/// A monitor's place on the root window, in pixels.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;

    bool operator==(const ScreenRect&) const = default;
};

class RootRenderer {
public:
    /// A root of `width` x `height` with `monitors` (none: the whole root is one), for a picture
    /// of `pictureWidth` x `pictureHeight` whose rows come bottom row first when `bottomUp`,
    /// on `background` (0x00RRGGBB). Throws std::bad_alloc.
    RootRenderer(int width, int height, const std::vector<ScreenRect>& monitors, engine::Placement placement,
                 int pictureWidth, int pictureHeight, bool bottomUp, std::uint32_t background = 0);
    ~RootRenderer();
    RootRenderer(const RootRenderer&) = delete;  // its scalers point into it
    RootRenderer& operator=(const RootRenderer&) = delete;

    /// The picture's rows [first, end) that show anywhere, top-down numbering; only those need be fed.
    int firstRowShown() const { return firstShown_; }
    int endRowShown() const { return endShown_; }

    /// Row `y` of the picture (top-down numbering), `pictureWidth` pixels blue-green-red. Rows come
    /// one after another in the order given at construction, all those shown and no others.
    void feed(int y, const std::uint8_t* bgr);

    RgbImage take() { return std::move(screen_); }

private:
    struct Monitor;
    void feedCentred(const Monitor& m, int y, const std::uint8_t* bgr);
    void feedTiled(const Monitor& m, int y, const std::uint8_t* bgr);

    RgbImage screen_;
    engine::Placement placement_;
    int pictureWidth_, pictureHeight_;
    int firstShown_ = 0, endShown_ = 0;
    std::vector<Monitor> monitors_;
};

/// `picture` placed on a root of `width` x `height` as RootRenderer does it, fed top-down:
/// centred (cropped when larger than the monitor, `background` around it when smaller), tiled
/// from the monitor's top-left corner, or stretched to it. Throws std::bad_alloc.
RgbImage renderRootPicture(const BgrView& picture, int width, int height, const std::vector<ScreenRect>& monitors,
                           engine::Placement placement, std::uint32_t background = 0);

}  // namespace desktop
