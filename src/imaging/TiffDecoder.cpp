// TIFF through libtiff, first page only. Strip images of the common kinds (grey, palette, RGB, CMYK,
// L*a*b*, JPEG-compressed YCbCr; 1 to 32 bits, or 32-bit floats) are read a scanline at a time and
// converted in TiffRows; anything else (tiles, separate planes, other colour models) goes through
// libtiff's RGBA reader a band at a time. Either way the Orientation tag turns the picture upright.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <tiffio.h>

#include "imaging/Decoders.h"
#include "imaging/Orientation.h"
#include "imaging/TiffRows.h"

namespace imaging {

namespace {

struct TiffState {
    ByteSource* source = nullptr;
    bool shortRead = false;
    char message[256]{};
};

TiffState& stateOf(thandle_t handle) { return *static_cast<TiffState*>(static_cast<void*>(handle)); }

tmsize_t onRead(thandle_t handle, void* data, tmsize_t size) {
    TiffState& s = stateOf(handle);
    if (size <= 0) return 0;
    const std::size_t got = s.source->read(data, static_cast<std::size_t>(size));
    if (got < static_cast<std::size_t>(size)) s.shortRead = true;
    return static_cast<tmsize_t>(got);
}
tmsize_t onWrite(thandle_t, void*, tmsize_t) { return 0; }
toff_t onSeek(thandle_t handle, toff_t offset, int whence) {
    TiffState& s = stateOf(handle);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR) base = s.source->tell();
    if (whence == SEEK_END) base = s.source->size();
    const std::uint64_t target = base + offset;
    if (target < base || !s.source->seek(target)) {
        s.shortRead = true;
        return static_cast<toff_t>(-1);
    }
    return target;
}
int onClose(thandle_t) { return 0; }
toff_t onSize(thandle_t handle) { return stateOf(handle).source->size(); }
int onMap(thandle_t, void**, toff_t*) { return 0; }
void onUnmap(thandle_t, void*, toff_t) {}

int onError(TIFF*, void* user, const char*, const char* format, va_list args) {
    auto& s = *static_cast<TiffState*>(user);
    if (s.message[0] == 0) std::vsnprintf(s.message, sizeof s.message, format, args);
    return 1;
}
int onWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

class TiffDecoder {
public:
    explicit TiffDecoder(ByteSource& source) { state_.source = &source; }
    ~TiffDecoder() {
        if (tif_) TIFFClose(tif_);
        if (options_) TIFFOpenOptionsFree(options_);
    }
    TiffDecoder(const TiffDecoder&) = delete;
    TiffDecoder& operator=(const TiffDecoder&) = delete;

    Outcome decode(RowSink& sink, const Limits& limits);

private:
    Outcome failure(const char* fallback) const {
        if (state_.shortRead) return fail(Status::Truncated, "truncated TIFF data");
        return fail(Status::Corrupt, std::string("TIFF data: ") + (state_.message[0] ? state_.message : fallback));
    }
    bool scanlineFormat(TiffRowFormat& format);
    Outcome readScanlines(const TiffRowFormat& format, RowSink& sink, const Limits& limits);
    Outcome readRgbaBands(RowSink& sink, const Limits& limits);

    TiffState state_;
    TIFFOpenOptions* options_ = nullptr;
    TIFF* tif_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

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

// The sample layouts TiffRows converts: unsigned integers of these widths, or 32-bit floats.
bool knownSamples(std::uint16_t sampleFormat, std::uint16_t bits) {
    if (sampleFormat == SAMPLEFORMAT_IEEEFP) return bits == 32;
    if (sampleFormat != SAMPLEFORMAT_UINT) return false;
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 12 || bits == 16 || bits == 32;
}

// True when the strip image is of a kind that readScanlines converts; fills `format`.
bool TiffDecoder::scanlineFormat(TiffRowFormat& f) {
    if (TIFFIsTiled(tif_)) return false;
    std::uint16_t planar = PLANARCONFIG_CONTIG, sampleFormat = SAMPLEFORMAT_UINT, bits = 1, samples = 1;
    std::uint16_t photometric = 0, compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif_, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    TIFFGetFieldDefaulted(tif_, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif_, TIFFTAG_COMPRESSION, &compression);
    if (!TIFFGetField(tif_, TIFFTAG_PHOTOMETRIC, &photometric)) return false;
    if (planar != PLANARCONFIG_CONTIG || !knownSamples(sampleFormat, bits)) return false;
    if (photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG && samples == 3 && bits == 8) {
        // libjpeg turns the YCbCr into RGB for us.
        if (!TIFFSetField(tif_, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB)) return false;
        photometric = PHOTOMETRIC_RGB;
    }
    f.bits = bits;
    f.isFloat = sampleFormat == SAMPLEFORMAT_IEEEFP;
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
            TIFFGetFieldDefaulted(tif_, TIFFTAG_INKSET, &inks);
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
            colours = 3;
            break;
        case PHOTOMETRIC_PALETTE: {
            std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
            if (samples != 1 || bits > 8 || f.isFloat || !TIFFGetField(tif_, TIFFTAG_COLORMAP, &r, &g, &b)) return false;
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
        if (TIFFGetField(tif_, TIFFTAG_EXTRASAMPLES, &extras, &types) && extras > 0) {
            if (types[0] == EXTRASAMPLE_ASSOCALPHA) f.alpha = 1;
            if (types[0] == EXTRASAMPLE_UNASSALPHA) f.alpha = 2;
        }
    }
    return true;
}

Outcome TiffDecoder::readScanlines(const TiffRowFormat& format, RowSink& sink, const Limits& limits) {
    const tmsize_t lineBytes = TIFFScanlineSize(tif_);
    const std::uint64_t needed = (static_cast<std::uint64_t>(width_) * static_cast<std::uint64_t>(format.samples) *
                                      static_cast<std::uint64_t>(format.bits) + 7) / 8;
    if (lineBytes <= 0 || static_cast<std::uint64_t>(lineBytes) < needed || static_cast<std::size_t>(lineBytes) > limits.maxLibraryAlloc) {
        return failure("bad scanline size");
    }
    std::vector<std::uint8_t> line(static_cast<std::size_t>(lineBytes));
    if (auto began = sink.begin(width_, height_); !began.ok()) return began;
    for (int y = 0; y < height_; ++y) {
        if (TIFFReadScanline(tif_, line.data(), static_cast<std::uint32_t>(y), 0) < 0) return failure("cannot read a row");
        std::uint8_t* out = sink.row(y);
        if (!out) return sink.error();
        convertTiffRow(format, line.data(), out, width_);
    }
    return {};
}

// libtiff's RGBA reader, one strip or tile row at a time; its rasters premultiply alpha.
Outcome TiffDecoder::readRgbaBands(RowSink& sink, const Limits& limits) {
    char why[1024] = "";
    if (!TIFFRGBAImageOK(tif_, why)) return fail(Status::Unsupported, std::string("TIFF image is not supported: ") + why);
    std::uint32_t band = 0;
    if (TIFFIsTiled(tif_)) {
        TIFFGetField(tif_, TIFFTAG_TILELENGTH, &band);
    } else {
        TIFFGetFieldDefaulted(tif_, TIFFTAG_ROWSPERSTRIP, &band);
    }
    band = std::clamp<std::uint32_t>(band, 1, static_cast<std::uint32_t>(height_));
    const std::uint64_t rasterBytes = static_cast<std::uint64_t>(width_) * band * 4;
    if (rasterBytes > limits.maxLibraryAlloc) return fail(Status::TooLarge, "TIFF strips are too large to decode");

    TIFFRGBAImage img{};
    if (!TIFFRGBAImageBegin(&img, tif_, 0, why)) return fail(Status::Unsupported, std::string("TIFF image is not supported: ") + why);
    // Rows as stored, top-down: the orientation is ours to apply, including the turns libtiff leaves out.
    img.req_orientation = img.orientation;
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(width_) * band);
    Outcome result;
    if (auto began = sink.begin(width_, height_); !began.ok()) result = began;
    for (std::uint32_t top = 0; result.ok() && top < static_cast<std::uint32_t>(height_); top += band) {
        const std::uint32_t rows = std::min(band, static_cast<std::uint32_t>(height_) - top);
        img.row_offset = static_cast<int>(top);
        img.col_offset = 0;
        if (!TIFFRGBAImageGet(&img, raster.data(), static_cast<std::uint32_t>(width_), rows)) {
            result = failure("cannot read a strip");
            break;
        }
        for (std::uint32_t i = 0; i < rows; ++i) {
            std::uint8_t* out = sink.row(static_cast<int>(top + i));
            if (!out) {
                result = sink.error();
                break;
            }
            const std::uint32_t* in = &raster[static_cast<std::size_t>(i) * static_cast<std::size_t>(width_)];
            for (int x = 0; x < width_; ++x, out += 3) {
                out[0] = static_cast<std::uint8_t>(TIFFGetB(in[x]));
                out[1] = static_cast<std::uint8_t>(TIFFGetG(in[x]));
                out[2] = static_cast<std::uint8_t>(TIFFGetR(in[x]));
            }
        }
    }
    TIFFRGBAImageEnd(&img);
    return result;
}

Outcome TiffDecoder::decode(RowSink& sink, const Limits& limits) {
    options_ = TIFFOpenOptionsAlloc();
    if (!options_) return fail(Status::OutOfMemory, "cannot start the TIFF decoder");
    TIFFOpenOptionsSetMaxSingleMemAlloc(options_, static_cast<tmsize_t>(limits.maxLibraryAlloc));
    TIFFOpenOptionsSetErrorHandlerExtR(options_, onError, &state_);
    TIFFOpenOptionsSetWarningHandlerExtR(options_, onWarning, &state_);
    // "m": no memory mapping, every byte comes through onRead.
    tif_ = TIFFClientOpenExt("TIFF", "rm", static_cast<thandle_t>(static_cast<void*>(&state_)), onRead, onWrite, onSeek,
                             onClose, onSize, onMap, onUnmap, options_);
    if (!tif_) return failure("cannot read the header");
    std::uint32_t width = 0, height = 0;
    if (!TIFFGetField(tif_, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif_, TIFFTAG_IMAGELENGTH, &height)) {
        return failure("image size is missing");
    }
    if (auto size = checkDimensions(width, height, limits, "TIFF"); !size.ok()) return size;
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    TiffRowFormat format;
    const bool scanlines = scanlineFormat(format);
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif_, TIFFTAG_ORIENTATION, &orientation);
    return decodeUpright(sink, orientation, limits, [&](RowSink& upright) {
        return scanlines ? readScanlines(format, upright, limits) : readRgbaBands(upright, limits);
    });
}

}  // namespace

Outcome decodeTiff(ByteSource& source, RowSink& sink, const Limits& limits) {
    TiffDecoder decoder(source);
    return decoder.decode(sink, limits);
}

}  // namespace imaging
