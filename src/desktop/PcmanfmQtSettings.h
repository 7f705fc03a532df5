#pragma once
// pcmanfm-qt (1.2, as Debian 12 ships it) never stores a mode it is handed on its
// command line: it compares each new mode with the one it read at start, which is
// "none" on a fresh profile, so "--wallpaper-mode=color" changes nothing there. A
// blank desktop is therefore shown as a picture of one pixel in the desktop's own
// background colour, which looks the same in every mode.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

/// The value of `key` in the [Desktop] group of a settings.conf, if there.
std::optional<std::string> desktopValue(std::string_view ini, std::string_view key);

/// The profiles named on the command lines of this user's pcmanfm-qt desktops
/// ("default" when a desktop names none).
std::vector<std::string> runningPcmanfmQtProfiles();

/// The running desktop's background colour (its profile's BgColor=#rrggbb), black
/// when it cannot be read.
std::array<std::uint8_t, 3> pcmanfmQtBackgroundColour();

/// A BMP file of one pixel of `rgb`.
std::string onePixelBmp(const std::array<std::uint8_t, 3>& rgb);

}  // namespace desktop
