#pragma once
// GNOME, Budgie, Unity, Cinnamon and MATE keep their background in GSettings; only
// the schema and the key names differ, so one back end serves them all from a row of data.

#include "desktop/WallpaperBackend.h"

namespace desktop {

struct BackgroundSchema {
    const char* desktop;          // the desktop's name, "GNOME"
    const char* id;               // "org.gnome.desktop.background"
    const char* pictureKey;       // the picture's location
    const char* darkPictureKey;   // the dark style's picture, or nullptr
    bool pictureIsUri;            // a file URI, or else a plain path
    const char* optionsKey;       // how the picture is placed
    const char* blankOption;      // placement that shows no picture, or nullptr: then the picture is cleared
    const char* colourKey;        // the colour around a picture that leaves the screen bare
    const char* spanOption;       // the placement that draws one picture across all monitors as it is, or
                                  // nullptr: then the largest monitor's picture is zoomed onto each
    bool monitorsFromMutter;      // its window manager is mutter, which lists the monitors on the bus
};

extern const BackgroundSchema kGnomeBackground;
extern const BackgroundSchema kCinnamonBackground;
extern const BackgroundSchema kMateBackground;

class GSettingsDesktopBackend final : public WallpaperBackend {
public:
    explicit GSettingsDesktopBackend(const BackgroundSchema& schema) : schema_(schema) {}
    std::string desktopName() const override { return schema_.desktop; }
    base::Result<std::vector<Monitor>> monitors() override;
    std::uint32_t backgroundColour() override;
    base::Status showComposed(const std::vector<std::string>& pictures, const std::vector<Monitor>& monitors) override;
    base::Status apply(const std::string& picturePath, engine::Placement placement) override;
    std::string shownInstead(const std::vector<std::string>& pictures) override;

private:
    base::Status show(const std::string& picturePath, const char* option);

    const BackgroundSchema& schema_;
};

}  // namespace desktop
