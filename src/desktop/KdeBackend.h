#pragma once
// KDE Plasma: the shell runs a desktop script handed over D-Bus
// (org.kde.PlasmaShell.evaluateScript), which sets the wallpaper of every desktop.

#include "desktop/WallpaperBackend.h"

#include <optional>
#include <string>

namespace desktop {

class KdeBackend final : public WallpaperBackend {
public:
    base::Status apply(const std::string& picturePath, engine::Placement placement) override;
};

/// The script: the image plug-in with `imageUri` and its fill mode (6 centred, 3 tiled,
/// 0 stretched) on every desktop, or the plain-colour plug-in when `imageUri` is empty.
/// It prints the number of desktops it changed.
std::string plasmaWallpaperScript(const std::optional<std::string>& imageUri, engine::Placement placement);

/// `text` as a JavaScript string literal in double quotes, in plain ASCII: nothing in
/// `text` can end the literal.
std::string javaScriptStringLiteral(const std::string& text);

}  // namespace desktop
