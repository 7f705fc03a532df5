#pragma once
// XFCE: xfdesktop draws the background from the xfconf channel "xfce4-desktop", one
// picture and style per screen, monitor and workspace; xfconf is reached over D-Bus.

#include "desktop/WallpaperBackend.h"

#include <string>
#include <vector>

namespace desktop {

class XfceBackend final : public WallpaperBackend {
public:
    base::Status apply(const std::string& picturePath, engine::Placement placement) override;
};

/// The property folders ("/backdrop/screen0/monitorHDMI-1/workspace0") that hold a
/// "last-image", among the property names given.
std::vector<std::string> xfceBackdropFolders(const std::vector<std::string>& propertyNames);

/// xfdesktop's image-style number: 1 centred, 2 tiled, 3 stretched; 0 shows no picture.
int xfceImageStyle(bool blank, engine::Placement placement);

}  // namespace desktop
