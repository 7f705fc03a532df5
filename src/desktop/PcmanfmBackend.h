#pragma once
// LXDE and LXQt: their desktop (pcmanfm, pcmanfm-qt) takes the wallpaper on its
// command line and hands it to the instance that draws the desktop.

#include "desktop/WallpaperBackend.h"

#include <string>
#include <vector>

namespace desktop {

class PcmanfmBackend final : public WallpaperBackend {
public:
    enum class Flavour { Gtk, Qt };
    explicit PcmanfmBackend(Flavour flavour) : flavour_(flavour) {}
    base::Status apply(const std::string& picturePath, engine::Placement placement) override;

private:
    Flavour flavour_;
};

/// The arguments after the program name; the picture rides in the same argument as
/// its option, so a name that begins with "-" is never read as an option.
std::vector<std::string> pcmanfmArguments(const std::string& picturePath, engine::Placement placement);

}  // namespace desktop
