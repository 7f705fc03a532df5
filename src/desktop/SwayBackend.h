#pragma once
// sway: the wallpaper is set through sway's own IPC, "output NAME bg FILE MODE", which
// sway draws with the swaybg it runs itself (replacing the one its configuration starts,
// as Debian's does with "output * bg"). sway is asked afterwards which picture that swaybg
// was given for each output.

#include "desktop/WallpaperBackend.h"

#include <map>
#include <string>
#include <vector>

namespace desktop {

class SwayBackend final : public WallpaperBackend {
public:
    explicit SwayBackend(std::string socketPath) : socketPath_(std::move(socketPath)) {}
    std::string desktopName() const override { return "sway"; }
    Handing handing() const override { return Handing::PerMonitor; }
    base::Result<std::vector<Monitor>> monitors() override;
    base::Status showComposed(const std::vector<std::string>& pictures, const std::vector<Monitor>& monitors) override;
    base::Status apply(const std::string& picturePath, engine::Placement placement) override;
    std::string shownInstead(const std::vector<std::string>& pictures) override;

    /// Whether sway answers on `socketPath`.
    static bool answers(const std::string& socketPath);

private:
    base::Status run(const std::string& commands);

    std::string socketPath_;
};

/// The active outputs in sway's answer to GET_OUTPUTS: name, place in the layout (logical
/// pixels) and the current mode, turned as the output is.
std::vector<Monitor> swayOutputs(const std::string& reply);

/// The command that gives `output` ("*" for all) the picture at `path` in sway's `mode`
/// ("stretch", "center", "tile") on black; fails for a path sway's command language
/// cannot carry whole.
base::Result<std::string> swayBackgroundCommand(const std::string& output, const std::string& path, const char* mode);

/// The picture swaybg shows on each output it was given ("*" for all others), from its
/// arguments; an output given only a colour shows "".
std::map<std::string, std::string> swaybgPictures(const std::vector<std::string>& arguments);

/// What `pictures` leave unexplained on `outputs`, given what swaybg shows on each (swaybgPictures);
/// empty when nothing. A change names every output, and sway gives a picture set later for all
/// ("*") to each output it names: an output it does not name was added since the change, and
/// shows what was set for all before it, or sway's bare background. That is nobody's choice over
/// the change, so it is passed over, as long as some output shows one of `pictures`.
std::string swayShownInstead(const std::map<std::string, std::string>& shown, const std::vector<Monitor>& outputs,
                             const std::vector<std::string>& pictures);

}  // namespace desktop
