#pragma once
// A bare X session (a window manager at most, nothing drawing over the root window):
// the wallpaper is the root window's background pixmap, published in _XROOTPMAP_ID
// and ESETROOT_PMAP_ID for terminals and panels that draw "transparent" from it.

#include "desktop/WallpaperBackend.h"

#include <xcb/xcb.h>

namespace desktop {

class X11RootBackend final : public WallpaperBackend {
public:
    std::string desktopName() const override { return "The X root window"; }
    // It draws each monitor's picture itself, into a pixmap: no file is needed once shown.
    Handing handing() const override { return Handing::Itself; }
    /// The RandR monitors of the root.
    base::Result<std::vector<Monitor>> monitors() override;
    base::Status apply(const std::string& picturePath, engine::Placement placement) override;
    base::Status applyEach(const std::vector<std::string>& pictures, engine::Placement placement) override;
    /// Compares the root's pixmap with the one this process published last (none: another
    /// program's, or one of an earlier run, which it cannot tell apart).
    std::string shownInstead(const std::vector<std::string>& pictures) override;
};

}  // namespace desktop
