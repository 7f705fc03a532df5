#pragma once
// The desktop style values of the user hive ("Control Panel\desktop"), read each
// time a wallpaper is set, as the desktop of the original platform does.

#include "engine/Placement.h"

namespace platform {

/// The placement that "WallpaperStyle" and "TileWallpaper" select now.
engine::Placement readDesktopPlacement();

}  // namespace platform
