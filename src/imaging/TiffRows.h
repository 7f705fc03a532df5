#pragma once
// How one row of TIFF samples, interleaved as a strip image stores them, becomes a row of BGR pixels;
// and how the samples of a tile or of one plane take their places in such a row.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace imaging {

struct TiffRowFormat {
    enum Kind { Grey, Palette, Rgb, Cmyk, Lab } kind = Grey;
    enum LabEncoding { CieLab, IccLab, ItuLab } lab = CieLab;
    int bits = 8;         // 1, 2, 4, 8, 12, 16 or 32 a sample
    bool isFloat = false; // 32-bit IEEE samples, 0 to 1
    bool isSigned = false; // 32-bit two's complement samples, the lowest black and the highest white
    int samples = 1;
    bool whiteIsZero = false;
    int alpha = 0;  // 0 none, 1 premultiplied, 2 straight
    std::vector<std::uint8_t> map;  // palette as blue, green, red
    // ITU L*a*b*: the L*, a* and b* that the lowest and the highest sample stand for, as pairs.
    std::array<double, 6> ituRange{0, 100, -85, 85, -75, 125};
};

/// A 16-bit colour-map entry as 8 bits, rounded.
std::uint8_t mapEntryTo8(unsigned v);

/// Converts `width` pixels of the scanline `in` to BGR in `out`.
void convertTiffRow(const TiffRowFormat& format, const std::uint8_t* in, std::uint8_t* out, int width);

/// The ink amounts of `width` CMYK pixels of the scanline `in`, 8 bits each, for a colour profile.
void tiffInkRow(const TiffRowFormat& format, const std::uint8_t* in, std::uint8_t* inks, int width);

/// Copies the `count` samples of `bits` each at the start of `in` into the row `out`: the first to
/// sample `first`, each next one `step` samples further on.
void placeSamples(const std::uint8_t* in, std::size_t count, int bits, std::uint8_t* out, std::size_t first, std::size_t step);

}  // namespace imaging
