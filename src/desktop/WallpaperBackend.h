#pragma once
// One implementation per desktop of "show this picture, placed this way".

#include "engine/Placement.h"
#include "desktop/DesktopWallpaper.h"

#include <string>

namespace desktop {

class WallpaperBackend {
public:
    virtual ~WallpaperBackend() = default;

    /// Shows the picture at `picturePath` (empty: no picture) placed as `placement`.
    virtual base::Status apply(const std::string& picturePath, engine::Placement placement) = 0;

    /// True when the desktop reads the picture from its file, caches it by name, and
    /// so must be handed a fresh name for each change. `apply` then gets a name made for
    /// that change alone, whose file it may replace with the picture it hands on.
    virtual bool readsPictureByName() const { return true; }
};

}  // namespace desktop
