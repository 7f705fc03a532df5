#include "imaging/TiffFormat.h"

#include <cmath>

namespace imaging {

namespace {

// Old writers filled the map with 8-bit values, or with 8-bit values shifted up a byte; libtiff's own
// reader guesses the first. Rounding a shifted value would take 255 << 8 to 254, so both give their byte.
std::vector<std::uint8_t> colourMap(const std::uint16_t* r, const std::uint16_t* g, const std::uint16_t* b, std::size_t n) {
    bool eightBit = true, shifted = true;
    for (const std::uint16_t* channel : {r, g, b}) {
        for (std::size_t i = 0; i < n; ++i) {
            eightBit = eightBit && channel[i] < 256;
            shifted = shifted && (channel[i] & 0xFF) == 0;
        }
    }
    const auto to8 = [&](unsigned v) {
        if (eightBit) return static_cast<std::uint8_t>(v);
        return shifted ? static_cast<std::uint8_t>(v >> 8) : mapEntryTo8(v);
    };
    std::vector<std::uint8_t> map(n * 3);
    for (std::size_t i = 0; i < n; ++i) {
        map[i * 3] = to8(b[i]);
        map[i * 3 + 1] = to8(g[i]);
        map[i * 3 + 2] = to8(r[i]);
    }
    return map;
}

// The sample layouts TiffRows converts: unsigned integers of these widths, or 32-bit floats or signed integers.
bool knownSamples(std::uint16_t sampleFormat, std::uint16_t bits) {
    if (sampleFormat == SAMPLEFORMAT_IEEEFP || sampleFormat == SAMPLEFORMAT_INT) return bits == 32;
    if (sampleFormat != SAMPLEFORMAT_UINT) return false;
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 12 || bits == 16 || bits == 32;
}

// ITU L*a*b* may say in its Decode field which L*, a* and b* its lowest and highest samples stand for;
// without one (or with one that is not six finite numbers) the defaults stay.
void readItuRange(TIFF* tif, TiffRowFormat& f) {
    std::uint16_t count = 0;
    float* values = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_DECODE, &count, &values) || count != 6 || !values) return;
    for (int i = 0; i < 6; ++i) {
        if (!std::isfinite(values[i])) return;
    }
    for (std::size_t i = 0; i < 6; ++i) f.ituRange[i] = values[i];
}

}  // namespace

bool readTiffRowFormat(TIFF* tif, TiffRowFormat& f) {
    std::uint16_t planar = PLANARCONFIG_CONTIG, sampleFormat = SAMPLEFORMAT_UINT, bits = 1, samples = 1;
    std::uint16_t photometric = 0, compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (!knownSamples(sampleFormat, bits)) return false;
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) {
        // Without the field, one sample a pixel is grey and three or more are RGB, as libtiff's own reader guesses.
        if (samples != 1 && (samples < 3 || bits < 8)) return false;
        photometric = samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB;
    }
    if (photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG && samples == 3 && bits == 8 &&
        planar == PLANARCONFIG_CONTIG) {
        // libjpeg turns the YCbCr into RGB for us.
        if (!TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB)) return false;
        photometric = PHOTOMETRIC_RGB;
    }
    f.bits = bits;
    f.isFloat = sampleFormat == SAMPLEFORMAT_IEEEFP;
    f.isSigned = sampleFormat == SAMPLEFORMAT_INT;
    f.samples = samples;
    const bool wide = bits >= 8;  // whole bytes a sample, or 12 bits
    int colours = 0;
    switch (photometric) {
        case PHOTOMETRIC_MINISWHITE:
        case PHOTOMETRIC_MINISBLACK:
            f.kind = TiffRowFormat::Grey;
            f.whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
            colours = 1;
            break;
        case PHOTOMETRIC_RGB:
            if (!wide) return false;
            f.kind = TiffRowFormat::Rgb;
            colours = 3;
            break;
        case PHOTOMETRIC_SEPARATED: {
            std::uint16_t inks = INKSET_CMYK;
            TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inks);
            if (inks != INKSET_CMYK || !wide) return false;
            f.kind = TiffRowFormat::Cmyk;
            colours = 4;
            break;
        }
        case PHOTOMETRIC_CIELAB:
        case PHOTOMETRIC_ICCLAB:
        case PHOTOMETRIC_ITULAB:
            if ((bits != 8 && bits != 16) || f.isFloat) return false;
            f.kind = TiffRowFormat::Lab;
            f.lab = photometric == PHOTOMETRIC_CIELAB  ? TiffRowFormat::CieLab
                    : photometric == PHOTOMETRIC_ICCLAB ? TiffRowFormat::IccLab
                                                        : TiffRowFormat::ItuLab;
            if (photometric == PHOTOMETRIC_ITULAB) readItuRange(tif, f);
            colours = 3;
            break;
        case PHOTOMETRIC_PALETTE: {
            std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
            if (samples != 1 || bits > 8 || f.isFloat || !TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) return false;
            f.map = colourMap(r, g, b, std::size_t{1} << bits);
            f.kind = TiffRowFormat::Palette;
            return true;
        }
        default: return false;
    }
    if (samples < colours) return false;
    if (samples > colours) {
        std::uint16_t extras = 0;
        std::uint16_t* types = nullptr;
        if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extras, &types) && extras > 0) {
            if (types[0] == EXTRASAMPLE_ASSOCALPHA) f.alpha = 1;
            if (types[0] == EXTRASAMPLE_UNASSALPHA) f.alpha = 2;
        }
    }
    return true;
}

}  // namespace imaging
