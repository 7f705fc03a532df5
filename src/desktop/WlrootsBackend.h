#pragma once
// sway and other wlroots compositors have no wallpaper setting: a swaybg client draws
// it for as long as it runs. Each change starts a new swaybg and, once that one is
// up, ends the one we started before, so the screen never shows the bare background.

#include "desktop/WallpaperBackend.h"

#include <string>
#include <vector>

namespace desktop {

class WlrootsBackend final : public WallpaperBackend {
public:
    base::Status apply(const std::string& picturePath, engine::Placement placement) override;
};

/// swaybg's arguments after the program name: every output, the picture and its mode,
/// on black, or only black when `picturePath` is empty.
std::vector<std::string> swaybgArguments(const std::string& picturePath, engine::Placement placement);

}  // namespace desktop
