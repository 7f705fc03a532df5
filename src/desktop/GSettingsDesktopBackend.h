#pragma once
// GNOME, Budgie, Unity, Cinnamon and MATE keep their background in GSettings; only
// the schema and the key names differ, so one back end serves them all from a row of data.

#include "desktop/WallpaperBackend.h"

namespace desktop {

struct BackgroundSchema {
    const char* id;               // "org.gnome.desktop.background"
    const char* pictureKey;       // the picture's location
    const char* darkPictureKey;   // the dark style's picture, or nullptr
    bool pictureIsUri;            // a file URI, or else a plain path
    const char* optionsKey;       // how the picture is placed
    const char* blankOption;      // placement that shows no picture, or nullptr: then the picture is cleared
};

extern const BackgroundSchema kGnomeBackground;
extern const BackgroundSchema kCinnamonBackground;
extern const BackgroundSchema kMateBackground;

class GSettingsDesktopBackend final : public WallpaperBackend {
public:
    explicit GSettingsDesktopBackend(const BackgroundSchema& schema) : schema_(schema) {}
    base::Status apply(const std::string& picturePath, engine::Placement placement) override;

private:
    const BackgroundSchema& schema_;
};

}  // namespace desktop
