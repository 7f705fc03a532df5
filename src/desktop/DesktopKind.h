#pragma once
// The desktops Trevanic knows how to change, and the names users and tests give them.

#include <optional>
#include <string_view>

namespace desktop {

enum class DesktopKind { BareX11, Gnome, Cinnamon, Mate, Xfce, Kde, Wlroots, Lxde, Lxqt };

/// The name `which` prints and TREVANIC_DESKTOP accepts ("x11", "gnome", ...).
std::string_view desktopKindName(DesktopKind kind);

/// The kind a TREVANIC_DESKTOP value names, ignoring case; "sway" is an alias of "wlroots".
std::optional<DesktopKind> desktopKindFromName(std::string_view name);

}  // namespace desktop
