#include "imaging/CieLab.h"

#include "imaging/SrgbCurve.h"

namespace imaging {

namespace {

// D65, the white of sRGB, with Y = 1.
constexpr double kWhiteX = 0.950456, kWhiteZ = 1.088754;

// The inverse of L*a*b*'s cube-root curve, which runs straight near black.
double fromCurve(double t) {
    constexpr double kDelta = 6.0 / 29.0;
    return t > kDelta ? t * t * t : 3 * kDelta * kDelta * (t - 4.0 / 29.0);
}

}  // namespace

void labToBgr(double L, double a, double b, std::uint8_t* bgr) {
    const double fy = (L + 16) / 116;
    const double x = kWhiteX * fromCurve(fy + a / 500);
    const double y = fromCurve(fy);
    const double z = kWhiteZ * fromCurve(fy - b / 200);
    // XYZ to linear sRGB.
    bgr[2] = srgb::encodeByte(3.2404542 * x - 1.5371385 * y - 0.4985314 * z);
    bgr[1] = srgb::encodeByte(-0.9692660 * x + 1.8760108 * y + 0.0415560 * z);
    bgr[0] = srgb::encodeByte(0.0556434 * x - 0.2040259 * y + 1.0572252 * z);
}

}  // namespace imaging
