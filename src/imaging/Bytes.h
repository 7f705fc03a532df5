#pragma once
// Little helpers shared by the decoders: integers in file byte order, and compositing.

#include <cstdint>

namespace imaging {

inline std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint32_t be32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

/// `c` with opacity `a` over black, rounded to nearest.
inline std::uint8_t overBlack(unsigned c, unsigned a) { return static_cast<std::uint8_t>((c * a + 127) / 255); }

/// An n-bit value (n <= 8) stretched to 8 bits.
inline std::uint8_t scaleTo8(unsigned v, unsigned bits) {
    const unsigned max = (1u << bits) - 1;
    return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}

}  // namespace imaging
