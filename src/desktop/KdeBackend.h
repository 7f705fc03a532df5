#pragma once
// KDE Plasma: the shell runs desktop scripts handed over D-Bus
// (org.kde.PlasmaShell.evaluateScript): one tells where its screens are, one sets the
// wallpaper of every desktop (each screen's own picture), one reads back what they show.

#include "desktop/WallpaperBackend.h"

#include <optional>
#include <string>
#include <vector>

namespace desktop {

class KdeBackend final : public WallpaperBackend {
public:
    std::string desktopName() const override { return "KDE Plasma"; }
    Handing handing() const override { return Handing::PerMonitor; }
    base::Result<std::vector<Monitor>> monitors() override;
    std::uint32_t backgroundColour() override { return colour_; }
    base::Status showComposed(const std::vector<std::string>& pictures, const std::vector<Monitor>& monitors) override;
    base::Status apply(const std::string& picturePath, engine::Placement placement) override;
    std::string shownInstead(const std::vector<std::string>& pictures) override;

private:
    std::uint32_t colour_ = 0;  // the image plug-in's colour, as read with the screens
};

/// One picture for the desktops of each screen.
struct ScreenPicture {
    int screen = 0;
    std::string imageUri;
};

/// The script: the image plug-in with `imageUri` and its fill mode (6 centred, 3 tiled,
/// 0 stretched) on every desktop, or the plain-colour plug-in when `imageUri` is empty.
/// It prints the number of desktops it changed.
std::string plasmaWallpaperScript(const std::optional<std::string>& imageUri, engine::Placement placement);

/// The script that gives the desktops of each screen in `pictures` its picture, stretched (drawn
/// as it is, being of the screen's size), and any other desktop the first. It prints the number of
/// desktops it changed.
std::string plasmaScreenPicturesScript(const std::vector<ScreenPicture>& pictures);

/// The script that prints a line per screen that shows a desktop, "screen N X Y WIDTH HEIGHT",
/// and the image plug-in's background colour, "colour C". (Plasma's print() ends no line itself.)
std::string plasmaScreensScript();

/// The monitors and the colour in what plasmaScreensScript() printed; the monitors are named by
/// their screen's number.
std::vector<Monitor> plasmaScreens(const std::string& printed, std::uint32_t& colour);

/// The script that prints, for each desktop, its wallpaper plug-in and image, tab-separated.
std::string plasmaShownScript();

/// `text` as a JavaScript string literal in double quotes, in plain ASCII: nothing in
/// `text` can end the literal.
std::string javaScriptStringLiteral(const std::string& text);

}  // namespace desktop
