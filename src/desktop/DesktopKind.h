#pragma once
// The desktops Trevanic knows how to change, and the names users and tests give them.

#include <optional>
#include <string_view>
#include <vector>

namespace desktop {

enum class DesktopKind { BareX11, Gnome, Cinnamon, Mate, Xfce, Kde, Wlroots, Lxde, Lxqt };

/// The name `which` prints and TREVANIC_DESKTOP accepts ("x11", "gnome", ...).
std::string_view desktopKindName(DesktopKind kind);

/// The name of every kind, in the order of the enumeration.
std::vector<std::string_view> desktopKindNames();

/// The kind a TREVANIC_DESKTOP value names, ignoring case; "sway" is an alias of "wlroots".
std::optional<DesktopKind> desktopKindFromName(std::string_view name);

}  // namespace desktop
