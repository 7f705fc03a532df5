#pragma once
// Colours as desktops write them in their settings: "#rrggbb", or "#rrrrggggbbbb" (GDK's
// long form, which MATE stores).

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

/// 0x00RRGGBB, the long form's high bytes taken; nothing for any other text.
std::optional<std::uint32_t> parseHexColour(std::string_view text);

}  // namespace engine
