#pragma once
// pcmanfm-qt (1.2, as Debian 12 ships it) never stores a mode it is handed on its
// command line: it compares each new mode with the one it read at start and skips an
// equal one, and saves that start-up mode again when it ends. So the picture it draws
// after a restart (as at every log-in) is in its stored mode, whatever it was handed.
// What it is handed therefore looks the same in every mode: a picture already placed
// at its window's size on its background colour, or for a blank desktop one pixel of
// that colour.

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
