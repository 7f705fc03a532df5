/*
 * Parses a colour by splitting the text after '#' into three equal channels and keeping the top
 * byte of each.
 */
#include "engine/HexColour.h"

namespace engine {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::uint32_t> parseHexColour(std::string_view text) {
    if (text.size() != 7 && text.size() != 13) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    // 2 digits per channel in the short form, 4 in the long one.
    const std::size_t digits = (text.size() - 1) / 3;
    std::uint32_t rgb = 0;
    for (std::size_t channel = 0; channel < 3; ++channel) {
        int value = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            const int digit = hexValue(text[1 + channel * digits + i]);
            if (digit < 0) return std::nullopt;
            // Digits past the second are still checked but not used: "#ffff80800000" gives
            // 0xFF8000.
            if (i < 2) value = value * 16 + digit;
        }
        rgb = rgb << 8 | static_cast<std::uint32_t>(value);
    }
    return rgb;
}

}  // namespace engine
