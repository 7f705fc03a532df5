#pragma once
// The wallpaper drawn as a screen shows it, from its file: the kit's bitmap a band of rows
// at a time, any other picture decoded by the kit. The bare X root takes the result as its
// background; LXQt's desktop takes it as a file already placed at its window's size.

#include "base/Result.h"
#include "desktop/RootPicture.h"
#include "engine/Placement.h"

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

/// The picture at `path` placed as `placement` on a `width` x `height` screen with `monitors`
/// (none: the whole screen is one), on `background` (0x00RRGGBB). Fails, saying why, when the
/// file cannot be read or the screen-sized result does not fit in memory.
base::Result<RgbImage> drawScreenPicture(const std::string& path, int width, int height,
                                         const std::vector<ScreenRect>& monitors, engine::Placement placement,
                                         std::uint32_t background = 0);

/// The same with a picture for each monitor: `paths[i]` placed in `monitors[i]`. One path for all of
/// them (or a count that differs from the monitors') draws `paths[0]` as drawScreenPicture does.
base::Result<RgbImage> drawScreenPictures(const std::vector<std::string>& paths, int width, int height,
                                          const std::vector<ScreenRect>& monitors, engine::Placement placement,
                                          std::uint32_t background = 0);

/// The rectangle `monitors` span together, and the monitors moved into it: what a desktop
/// that draws one window across all of them covers.
struct SpannedScreen {
    int width = 0, height = 0;
    std::vector<ScreenRect> monitors;
};
SpannedScreen spannedScreen(const std::vector<ScreenRect>& monitors);

/// Writes `image` (or its part `piece`) as a 24-bit bitmap at `path`, replacing the file there
/// whole, or not at all.
base::Status writeScreenBitmap(const RgbImage& image, const ScreenRect& piece, const std::string& path);
inline base::Status writeScreenBitmap(const RgbImage& image, const std::string& path) {
    return writeScreenBitmap(image, {0, 0, image.width, image.height}, path);
}

}  // namespace desktop
