#pragma once
// A bare X session (a window manager at most, nothing drawing over the root window):
// the wallpaper is the root window's background pixmap, published in _XROOTPMAP_ID
// and ESETROOT_PMAP_ID for terminals and panels that draw "transparent" from it.

#include "desktop/WallpaperBackend.h"

#include <xcb/xcb.h>

namespace desktop {

class X11RootBackend final : public WallpaperBackend {
public:
    base::Status apply(const std::string& picturePath, engine::Placement placement) override;
    // The pixels live in the pixmap: the file is not needed once shown.
    bool readsPictureByName() const override { return false; }
};

}  // namespace desktop
