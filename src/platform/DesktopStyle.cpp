#include "platform/DesktopStyle.h"

#include "platform/Registry.h"

namespace platform {

engine::Placement readDesktopPlacement() {
    std::string style;
    std::string tile;
    RegKey key;
    if (Registry::instance().openKey(RegRoot::CurrentUser, kDesktopKey, regaccess::Read, key) == RegStatus::Success) {
        style = key.readString("WallpaperStyle").value_or("");
        tile = key.readString("TileWallpaper").value_or("");
    }
    return engine::placementFromStyleValues(style, tile);
}

}  // namespace platform
