#pragma once
// sRGB's transfer curve (IEC 61966-2-1): a power of 2.4 with a straight run near black. One
// definition for the Lab conversion and for the curve handed to Little CMS.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace imaging::srgb {

inline constexpr double kGamma = 2.4;
inline constexpr double kScale = 1.055;          // of the power segment, with kOffset
inline constexpr double kOffset = 0.055;
inline constexpr double kSlope = 12.92;          // of the straight run
inline constexpr double kEncodedKnee = 0.04045;  // where the two meet, as encoded

/// A linear value (0 to 1) encoded and rounded to a byte.
inline std::uint8_t encodeByte(double linear) {
    const double c = linear <= kEncodedKnee / kSlope ? kSlope * linear
                                                      : kScale * std::pow(linear, 1 / kGamma) - kOffset;
    return static_cast<std::uint8_t>(std::clamp(c, 0.0, 1.0) * 255 + 0.5);
}

}  // namespace imaging::srgb
