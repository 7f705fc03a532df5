#include "imaging/CieLab.h"

#include <algorithm>
#include <cmath>

namespace imaging {

namespace {

// D65, the white of sRGB, with Y = 1.
constexpr double kWhiteX = 0.950456, kWhiteZ = 1.088754;

// The inverse of L*a*b*'s cube-root curve, which runs straight near black.
double fromCurve(double t) {
    constexpr double kDelta = 6.0 / 29.0;
    return t > kDelta ? t * t * t : 3 * kDelta * kDelta * (t - 4.0 / 29.0);
}

std::uint8_t encodeSrgb(double linear) {
    const double c = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::clamp(c, 0.0, 1.0) * 255 + 0.5);
}

}  // namespace

void labToBgr(double L, double a, double b, std::uint8_t* bgr) {
    const double fy = (L + 16) / 116;
    const double x = kWhiteX * fromCurve(fy + a / 500);
    const double y = fromCurve(fy);
    const double z = kWhiteZ * fromCurve(fy - b / 200);
    // XYZ to linear sRGB.
    bgr[2] = encodeSrgb(3.2404542 * x - 1.5371385 * y - 0.4985314 * z);
    bgr[1] = encodeSrgb(-0.9692660 * x + 1.8760108 * y + 0.0415560 * z);
    bgr[0] = encodeSrgb(0.0556434 * x - 0.2040259 * y + 1.0572252 * z);
}

}  // namespace imaging
