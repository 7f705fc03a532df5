#pragma once
// LXDE and LXQt: their desktop (pcmanfm, pcmanfm-qt) takes the wallpaper on its
// command line and hands it to the instance that draws the desktop.

#include "desktop/WallpaperBackend.h"

#include <string>
#include <vector>

namespace desktop {

class PcmanfmBackend final : public WallpaperBackend {
public:
    explicit PcmanfmBackend(std::string program) : program_(std::move(program)) {}
    base::Status apply(const std::string& picturePath, engine::Placement placement) override;

private:
    std::string program_;  // "pcmanfm" or "pcmanfm-qt"
};

/// The arguments after the program name; the picture rides in the same argument as
/// its option, so a name that begins with "-" is never read as an option.
std::vector<std::string> pcmanfmArguments(const std::string& picturePath, engine::Placement placement);

}  // namespace desktop
