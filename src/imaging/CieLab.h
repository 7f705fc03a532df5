#pragma once
// CIE L*a*b* to sRGB, for TIFF files that store their colours that way.

#include <cstdint>

namespace imaging {

/// The sRGB colour (blue, green, red) of L* (0 to 100), a* and b*. Lab is relative to its white,
/// whichever white the file names (libtiff's helpers default to D50); that white is taken to sRGB's
/// D65 by scaling, so it cancels out: white is 255, 255, 255, as ImageMagick also reads such files.
void labToBgr(double L, double a, double b, std::uint8_t* bgr);

}  // namespace imaging
