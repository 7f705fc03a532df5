#pragma once
// How one scanline of a TIFF strip image, as libtiff hands it over, becomes a row of BGR pixels.

#include <cstdint>
#include <vector>

namespace imaging {

struct TiffRowFormat {
    enum Kind { Grey, Palette, Rgb, Cmyk, Lab } kind = Grey;
    enum LabEncoding { CieLab, IccLab, ItuLab } lab = CieLab;
    int bits = 8;         // 1, 2, 4, 8, 12, 16 or 32 a sample
    bool isFloat = false; // 32-bit IEEE samples, 0 to 1
    int samples = 1;
    bool whiteIsZero = false;
    int alpha = 0;  // 0 none, 1 premultiplied, 2 straight
    std::vector<std::uint8_t> map;  // palette as blue, green, red
};

/// A 16-bit colour-map entry as 8 bits, rounded.
std::uint8_t mapEntryTo8(unsigned v);

/// Converts `width` pixels of the scanline `in` to BGR in `out`.
void convertTiffRow(const TiffRowFormat& format, const std::uint8_t* in, std::uint8_t* out, int width);

}  // namespace imaging
