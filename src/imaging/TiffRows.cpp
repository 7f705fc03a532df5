/*
 * Turns rows of TIFF samples, as libtiff delivers them, into 8-bit blue, green, red, or into 8-bit
 * inks for a colour profile. Samples are fetched one by one at their stored width, scaled to 0 to
 * 255 and then combined according to the kind of picture, with straight alpha applied last over
 * black. Tiles and separate planes are first rearranged by placeSamples into interleaved rows,
 * which keep the original sample width and so go through the same conversion as scanlines. Nothing
 * here checks buffer sizes: callers must supply whole rows.
 */
#include "imaging/TiffRows.h"

#include <cmath>
#include <cstring>

#include "imaging/Bytes.h"
#include "imaging/CieLab.h"

namespace imaging {

namespace {

// libtiff hands 16- and 32-bit samples over in host order; narrower ones stay packed from the high bit.
std::uint32_t sampleAt(const std::uint8_t* row, std::size_t index, int bits) {
    switch (bits) {
        case 8: return row[index];
        case 16: {
            std::uint16_t v;
            // Copied rather than read through a cast pointer, since a row need not be aligned for
            // wider types.
            std::memcpy(&v, row + index * 2, 2);
            return v;
        }
        case 32: {
            std::uint32_t v;
            std::memcpy(&v, row + index * 4, 4);
            return v;
        }
        default: {  // 1, 2, 4 or 12 bits, which may straddle two bytes
            const std::size_t first = index * static_cast<std::size_t>(bits);
            const std::size_t last = first + static_cast<std::size_t>(bits) - 1;
            // For 12-bit sample 0 the bits are 0 to 11: bytes 0 and 1 go into the window, and a
            // shift by 7 - 3 = 4 drops the four bits that belong to sample 1. Sample 1 ends on bit
            // 23, so its shift is 0.
            std::uint32_t window = 0;
            for (std::size_t byte = first / 8; byte <= last / 8; ++byte) window = (window << 8) | row[byte];
            return (window >> (7 - last % 8)) & ((1u << bits) - 1);
        }
    }
}

// Writes `v` as sample `index` of a row of packed samples, narrower than a byte or 12 bits wide.
void putPackedSample(std::uint8_t* row, std::size_t index, int bits, std::uint32_t v) {
    const std::size_t first = index * static_cast<std::size_t>(bits);
    for (int i = 0; i < bits; ++i) {
        const std::size_t at = first + static_cast<std::size_t>(i);
        const auto mask = static_cast<std::uint8_t>(0x80u >> (at % 8));
        const bool set = (v >> (bits - 1 - i)) & 1;
        // Clears bits as well as setting them, because the band buffer is reused and still holds
        // the samples of the band before. Neighbouring samples in the same byte are left alone.
        row[at / 8] = static_cast<std::uint8_t>(set ? row[at / 8] | mask : row[at / 8] & ~mask);
    }
}

std::uint8_t to8(std::uint32_t v, const TiffRowFormat& f) {
    if (f.isFloat) {
        float x;
        std::memcpy(&x, &v, 4);
        // Written as a negation because a comparison with NaN is false, and converting NaN to an
        // integer would be undefined.
        if (!(x > 0)) return 0;  // NaN too
        return x >= 1 ? 255 : static_cast<std::uint8_t>(x * 255 + 0.5f);
    }
    switch (f.bits) {
        case 8: return static_cast<std::uint8_t>(v);
        case 32:
            if (f.isSigned) v ^= 0x80000000u;  // offset binary: the same scale as unsigned samples
            // The product needs 64 bits. Signed zero has become 0x80000000 by now and gives 128.
            return static_cast<std::uint8_t>((std::uint64_t{v} * 255 + 0x7FFFFFFF) / 0xFFFFFFFFu);
        default: {
            const std::uint32_t max = (1u << f.bits) - 1;
            // Half of max is added to round to the nearest value. At 12 bits 4095 gives 255 and
            // 2048 gives 128; at 1 bit the results are 0 and 255.
            return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
        }
    }
}

// L* 0 to 100 and a*, b* from the three stored samples, in the encoding the photometric names.
void labPixel(const TiffRowFormat& f, const std::uint8_t* in, std::size_t first, std::uint8_t* out) {
    const std::uint32_t l = sampleAt(in, first, f.bits), a = sampleAt(in, first + 1, f.bits), b = sampleAt(in, first + 2, f.bits);
    const bool wide = f.bits == 16;
    const double lightness = wide ? l * 100.0 / 65535 : l * 100.0 / 255;
    double ca = 0, cb = 0;
    switch (f.lab) {
        case TiffRowFormat::CieLab:  // signed; 16-bit values count 1/256ths, as libtiff's helpers read them
            ca = wide ? static_cast<std::int16_t>(a) / 256.0 : static_cast<std::int8_t>(a);
            cb = wide ? static_cast<std::int16_t>(b) / 256.0 : static_cast<std::int8_t>(b);
            break;
        case TiffRowFormat::IccLab:  // unsigned, 128 for zero
            // The division makes both arms of the choice double, so a sample below 128 gives a
            // negative number and does not wrap round as unsigned arithmetic would.
            ca = (wide ? a / 256.0 : a) - 128;
            cb = (wide ? b / 256.0 : b) - 128;
            break;
        case TiffRowFormat::ItuLab: {  // spread over the ranges of the Decode field, or its defaults
            const double max = wide ? 65535 : 255;
            const auto& r = f.ituRange;
            // Runs linearly from the lowest to the highest value of a range: with -100 to 100,
            // sample 0 gives -100 and the largest sample gives 100. L* has a range of its own
            // here, so `lightness` is not used.
            labToBgr(r[0] + (r[1] - r[0]) * (l / max), r[2] + (r[3] - r[2]) * (a / max), r[4] + (r[5] - r[4]) * (b / max), out);
            return;
        }
    }
    labToBgr(lightness, ca, cb, out);
}

}  // namespace

std::uint8_t mapEntryTo8(unsigned v) { return static_cast<std::uint8_t>((v * 255 + 32767) / 65535); }

void convertTiffRow(const TiffRowFormat& f, const std::uint8_t* in, std::uint8_t* out, int width) {
    // The common layouts get loops of their own; the general one below handles the rest.
    if (f.bits == 8 && f.alpha == 0 && f.kind == TiffRowFormat::Rgb) {
        // Steps by the stored samples, not by 3, so extra samples that are not alpha are passed
        // over.
        const std::size_t step = static_cast<std::size_t>(f.samples);
        for (int x = 0; x < width; ++x, in += step, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
        return;
    }
    if (f.bits == 8 && f.samples == 1 && f.kind == TiffRowFormat::Grey && !f.whiteIsZero) {
        for (int x = 0; x < width; ++x, out += 3) out[0] = out[1] = out[2] = in[x];
        return;
    }
    for (int x = 0; x < width; ++x, out += 3) {
        const std::size_t first = static_cast<std::size_t>(x) * static_cast<std::size_t>(f.samples);
        const auto sample = [&](int i) { return to8(sampleAt(in, first + static_cast<std::size_t>(i), f.bits), f); };
        unsigned c[3] = {0, 0, 0};
        // Also the index of the first extra sample, where alpha is looked up below: 1 for grey, 3
        // for RGB and Lab, 4 for CMYK.
        int colours = 3;
        switch (f.kind) {
            case TiffRowFormat::Grey: {
                std::uint8_t v = sample(0);
                if (f.whiteIsZero) v = static_cast<std::uint8_t>(255 - v);
                c[0] = c[1] = c[2] = v;
                colours = 1;
                break;
            }
            case TiffRowFormat::Palette: {
                // The index is used as stored, without scaling to 8 bits. The map has an entry for
                // each value the sample width allows, so the lookup stays inside it.
                std::memcpy(out, &f.map[sampleAt(in, first, f.bits) * 3], 3);
                continue;
            }
            case TiffRowFormat::Rgb:
                for (int i = 0; i < 3; ++i) c[i] = sample(i);
                break;
            case TiffRowFormat::Cmyk: {
                // Samples count ink, so 255 minus a sample is the light left over. The black ink
                // then dims the other three as an opacity over black would.
                const unsigned k = 255 - sample(3);
                for (int i = 0; i < 3; ++i) c[i] = overBlack(255 - sample(i), k);
                colours = 4;
                break;
            }
            case TiffRowFormat::Lab: {
                std::uint8_t bgr[3];
                labPixel(f, in, first, bgr);
                // labPixel writes blue first, while c holds red first like the other kinds, so the
                // order is turned here and again at the end.
                c[0] = bgr[2];
                c[1] = bgr[1];
                c[2] = bgr[0];
                break;
            }
        }
        // Premultiplied colour is already "over black"; straight colour needs the alpha applied.
        if (f.alpha == 2) {
            const unsigned a = sample(colours);
            for (unsigned& v : c) v = overBlack(v, a);
        }
        out[0] = static_cast<std::uint8_t>(c[2]);
        out[1] = static_cast<std::uint8_t>(c[1]);
        out[2] = static_cast<std::uint8_t>(c[0]);
    }
}

void tiffInkRow(const TiffRowFormat& f, const std::uint8_t* in, std::uint8_t* inks, int width) {
    for (int x = 0; x < width; ++x) {
        const std::size_t first = static_cast<std::size_t>(x) * static_cast<std::size_t>(f.samples);
        // Takes the four inks and skips further samples. The values are not inverted: 255 stays
        // full ink. `inks` must have room for 4 bytes a pixel.
        for (std::size_t i = 0; i < 4; ++i) *inks++ = to8(sampleAt(in, first + i, f.bits), f);
    }
}

void placeSamples(const std::uint8_t* in, std::size_t count, int bits, std::uint8_t* out, std::size_t first, std::size_t step) {
    // Whole-byte samples are moved unchanged, in host order, so sampleAt reads them from the band
    // just as from a scanline.
    if (bits % 8 == 0) {
        const auto bytes = static_cast<std::size_t>(bits / 8);
        if (step == 1) {
            std::memcpy(out + first * bytes, in, count * bytes);
            return;
        }
        for (std::size_t i = 0; i < count; ++i) std::memcpy(out + (first + i * step) * bytes, in + i * bytes, bytes);
        return;
    }
    // Packed samples may sit at other bit positions in the band. With 12 bits and three planes,
    // sample 1 of plane 1 starts at bit 12 of its chunk and becomes sample 1 + 1 * 3 = 4, which
    // starts at bit 48.
    for (std::size_t i = 0; i < count; ++i) putPackedSample(out, first + i * step, bits, sampleAt(in, i, bits));
}

}  // namespace imaging
