#pragma once
// One implementation per desktop of "show this picture, placed this way".

#include "desktop/ComposedPictures.h"
#include "desktop/DesktopWallpaper.h"
#include "desktop/Monitor.h"
#include "engine/Placement.h"

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

class WallpaperBackend {
public:
    virtual ~WallpaperBackend() = default;

    /// The desktop's name as its users know it ("GNOME", "KDE Plasma"), for what is said of it.
    virtual std::string desktopName() const = 0;

    /// How the desktop takes the wallpaper. All but Itself read pictures from files they cache
    /// by name, so each change hands them names never used before.
    virtual Handing handing() const { return Handing::Spanning; }

    /// The monitors, read where the desktop keeps them. Not asked of a desktop that draws itself.
    virtual base::Result<std::vector<Monitor>> monitors() { return base::fail(desktopName() + " lists no monitors"); }

    /// The colour the desktop shows where the style leaves the screen bare, 0x00RRGGBB.
    virtual std::uint32_t backgroundColour() { return 0; }

    /// Shows `pictures`, composed for `monitors` as handing() says, in the mode that draws each
    /// as it is. Not asked of a desktop that draws itself.
    virtual base::Status showComposed(const std::vector<std::string>& pictures, const std::vector<Monitor>& monitors) {
        (void)pictures;
        (void)monitors;
        return base::fail(desktopName() + " takes no composed pictures");
    }

    /// Shows the picture at `picturePath` (empty: no picture) placed as `placement`, as the
    /// desktop draws it: the bitmap itself where no picture could be composed.
    virtual base::Status apply(const std::string& picturePath, engine::Placement placement) = 0;

    /// Shows `pictures[i]` on the monitor monitors()[i] placed as `placement`, as the desktop draws
    /// them. Asked only of a desktop that draws itself; one that cannot shows the first on each.
    virtual base::Status applyEach(const std::vector<std::string>& pictures, engine::Placement placement) {
        return apply(pictures.empty() ? std::string{} : pictures.front(), placement);
    }

    /// Where the desktop can be asked what it shows: empty when every place it shows a picture
    /// names one of `pictures`, else what it shows instead, in words. Empty also where it cannot be asked.
    virtual std::string shownInstead(const std::vector<std::string>& pictures) {
        (void)pictures;
        return {};
    }
};

}  // namespace desktop
