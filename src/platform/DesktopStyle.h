#pragma once
// The desktop style values of the user hive ("Control Panel\desktop"), read each
// time a wallpaper is set, as the desktop of the original platform does, and written
// by the Options dialog; beside them, whether each monitor shows a picture of its own.

#include "engine/Placement.h"
#include "platform/Registry.h"

namespace platform {

/// The placement that "WallpaperStyle" and "TileWallpaper" select now.
engine::Placement readDesktopPlacement();

/// Stores the pair of values that selects `placement`; the registry's status says
/// whether both were kept.
RegStatus writeDesktopPlacement(engine::Placement placement);

/// Whether each monitor shows a picture of its own ("PicturePerMonitor"): off unless stored as on.
bool readPicturePerMonitor();

/// Stores whether each monitor shows a picture of its own.
RegStatus writePicturePerMonitor(bool perMonitor);

}  // namespace platform
