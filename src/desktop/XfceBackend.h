#pragma once
// XFCE: xfdesktop draws the background from the xfconf channel "xfce4-desktop", one
// picture and style per screen, monitor and workspace; xfconf is reached over D-Bus.
// Each monitor is handed the picture composed for it.

#include "desktop/WallpaperBackend.h"

#include <string>
#include <vector>

namespace desktop {

class XfceBackend final : public WallpaperBackend {
public:
    std::string desktopName() const override { return "XFCE"; }
    Handing handing() const override { return Handing::PerMonitor; }
    base::Result<std::vector<Monitor>> monitors() override;
    std::uint32_t backgroundColour() override;
    base::Status showComposed(const std::vector<std::string>& pictures, const std::vector<Monitor>& monitors) override;
    base::Status apply(const std::string& picturePath, engine::Placement placement) override;
    std::string shownInstead(const std::vector<std::string>& pictures) override;
};

/// The property folders ("/backdrop/screen0/monitorHDMI-1/workspace0") that hold a
/// "last-image", among the property names given.
std::vector<std::string> xfceBackdropFolders(const std::vector<std::string>& propertyNames);

/// The monitor a property folder is for: "HDMI-1" for "/backdrop/screen0/monitorHDMI-1/workspace0".
std::string xfceFolderMonitor(const std::string& folder);

/// xfdesktop's image-style number: 1 centred, 2 tiled, 3 stretched; 0 shows no picture.
int xfceImageStyle(bool blank, engine::Placement placement);

}  // namespace desktop
