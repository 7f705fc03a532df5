#pragma once
// What the pcmanfm desktops (LXDE's pcmanfm, LXQt's pcmanfm-qt) keep in their settings:
// their background colour, for the pictures Trevanic composes for them.
//
// pcmanfm-qt (1.2, as Debian 12 ships it) never stores a mode it is handed on its
// command line: it compares each new mode with the one it read at start and skips an
// equal one, and saves that start-up mode again when it ends. So the picture it draws
// after a restart (as at every log-in) is in its stored mode, whatever it was handed.
// What it is handed therefore looks the same in every mode: a picture already placed
// at its window's size on its background colour, or for a blank desktop one pixel of
// that colour.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

/// The value of `key` in the `group` ("Desktop" for [Desktop]) of an ini file, if there.
std::optional<std::string> iniValue(std::string_view ini, std::string_view group, std::string_view key);

/// The profiles named on the command lines of this user's desktops run by `program`
/// ("pcmanfm-qt", "pcmanfm"; "default" when a desktop names none).
std::vector<std::string> runningDesktopProfiles(std::string_view program);

/// The running LXQt desktop's background colour (its profile's BgColor=#rrggbb) as 0x00RRGGBB,
/// black when it cannot be read.
std::uint32_t pcmanfmQtBackgroundColour();

/// The running LXDE desktop's background colour (desktop_bg of its first monitor's settings,
/// else of its profile), black when it cannot be read.
std::uint32_t pcmanfmBackgroundColour();

/// A BMP file of one pixel of `rgb` (0x00RRGGBB).
std::string onePixelBmp(std::uint32_t rgb);

}  // namespace desktop
