#pragma once
// wlroots compositors other than sway (Hyprland, river, wayfire, labwc) have no wallpaper
// setting: a swaybg client draws it for as long as it runs, one picture per output. Each
// change starts a new swaybg and, once that one is up, ends (and reaps) the one we started
// before, so the screen never shows the bare background.

#include "desktop/WallpaperBackend.h"

#include <string>
#include <vector>

namespace desktop {

class WlrootsBackend final : public WallpaperBackend {
public:
    std::string desktopName() const override { return "the Wayland compositor"; }
    Handing handing() const override { return Handing::PerMonitor; }
    base::Result<std::vector<Monitor>> monitors() override;
    base::Status showComposed(const std::vector<std::string>& pictures, const std::vector<Monitor>& monitors) override;
    base::Status apply(const std::string& picturePath, engine::Placement placement) override;

private:
    base::Status startSwaybg(const std::vector<std::string>& arguments);
};

/// swaybg's mode for a placement ("center", "tile", "stretch"), which sway's "output bg" takes too.
const char* swaybgMode(engine::Placement placement);

/// swaybg's arguments after the program name: every output, the picture and its mode,
/// on black, or only black when `picturePath` is empty.
std::vector<std::string> swaybgArguments(const std::string& picturePath, engine::Placement placement);

/// swaybg's arguments for `pictures`, one for each of `outputs` in their order, stretched (each
/// has its output's size); an output not among them shows the first.
std::vector<std::string> swaybgOutputArguments(const std::vector<std::string>& pictures,
                                               const std::vector<Monitor>& outputs);

}  // namespace desktop
