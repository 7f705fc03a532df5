#pragma once
// LXDE and LXQt: their desktop (pcmanfm, pcmanfm-qt) takes the wallpaper on its
// command line and hands it to the instance that draws the desktop: a picture composed
// across the monitors' layout, stretched (it has the layout's size).

#include "desktop/WallpaperBackend.h"

#include <string>
#include <vector>

namespace desktop {

class PcmanfmBackend final : public WallpaperBackend {
public:
    enum class Flavour { Gtk, Qt };
    explicit PcmanfmBackend(Flavour flavour) : flavour_(flavour) {}
    std::string desktopName() const override { return flavour_ == Flavour::Qt ? "LXQt" : "LXDE"; }
    base::Result<std::vector<Monitor>> monitors() override;
    std::uint32_t backgroundColour() override;
    base::Status showComposed(const std::vector<std::string>& pictures, const std::vector<Monitor>& monitors) override;
    base::Status apply(const std::string& picturePath, engine::Placement placement) override;

private:
    base::Status run(const std::vector<std::string>& arguments);

    Flavour flavour_;
};

/// The arguments after the program name; the picture rides in the same argument as
/// its option, so a name that begins with "-" is never read as an option.
std::vector<std::string> pcmanfmArguments(const std::string& picturePath, engine::Placement placement);

/// The arguments that hand a picture composed across `monitors` to LXDE's pcmanfm: stretched
/// on one monitor, spread over the whole screen ("screen") on several.
std::vector<std::string> pcmanfmSpanArguments(const std::string& picturePath, std::size_t monitors);

}  // namespace desktop
