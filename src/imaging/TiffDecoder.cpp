// TIFF through libtiff, first page only. Images of the common kinds (grey, palette, RGB, CMYK,
// L*a*b*, JPEG-compressed YCbCr; 1 to 32 bits, or 32-bit floats) are converted in TiffRows: strips of
// interleaved samples a scanline at a time, tiles and separate planes a band of one tile row (or one
// strip) at a time. Anything else (subsampled YCbCr without JPEG, old-style JPEG, other colour models)
// goes through libtiff's RGBA reader a band at a time. Either way the Orientation tag turns the
// picture upright. An ICC profile makes the rows sRGB; CMYK ones go through the profile's own inks.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <tiffio.h>

#include "imaging/Colour.h"
#include "imaging/Decoders.h"
#include "imaging/Orientation.h"
#include "imaging/TiffFormat.h"

namespace imaging {

namespace {

// What the libtiff callbacks share with the decoder: libtiff hands a pointer to this back to them
// as its file handle and as the user data of the message handlers. shortRead is not cleared once
// set, so failure() can tell data that ended early from data that is wrong.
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
    // libtiff reports a short read as an ordinary error of its own, so the cause is noted here,
    // where it is still known.
    if (got < static_cast<std::size_t>(size)) s.shortRead = true;
    return static_cast<tmsize_t>(got);
}
tmsize_t onWrite(thandle_t, void*, tmsize_t) { return 0; }
toff_t onSeek(thandle_t handle, toff_t offset, int whence) {
    TiffState& s = stateOf(handle);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR) base = s.source->tell();
    if (whence == SEEK_END) base = s.source->size();
    // An offset that would carry the sum past 64 bits wraps round to less than base, which the
    // next test catches. For SEEK_SET base stays 0.
    const std::uint64_t target = base + offset;
    if (target < base || !s.source->seek(target)) {
        s.shortRead = true;
        return static_cast<toff_t>(-1);
    }
    return target;
}
int onClose(thandle_t) { return 0; }
toff_t onSize(thandle_t handle) { return stateOf(handle).source->size(); }
// Zero means that the file cannot be mapped, which leaves libtiff with onRead for its data.
int onMap(thandle_t, void**, toff_t*) { return 0; }
void onUnmap(thandle_t, void*, toff_t) {}

int onError(TIFF*, void* user, const char*, const char* format, va_list args) {
    auto& s = *static_cast<TiffState*>(user);
    // Keeps the first message, since later ones tend to be consequences of it. An empty buffer
    // means that nothing has been reported; longer text is cut to fit. Returning 1 tells libtiff
    // that the message is dealt with, so its global handler does not print it.
    if (s.message[0] == 0) std::vsnprintf(s.message, sizeof s.message, format, args);
    return 1;
}
int onWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// How tiles, or strips of separate planes, cut the picture.
struct ChunkLayout {
    bool tiled = false;
    bool separate = false;
    std::uint32_t width = 0;      // pixels across a tile; the picture's width for strips
    std::uint32_t length = 0;     // rows in a tile or strip, at most the picture's height
    std::uint64_t samples = 1;    // samples a pixel inside one tile or strip
    std::uint64_t bytes = 0;      // a whole tile or strip
    std::uint64_t rowBytes = 0;   // a row of one
};

// Opens the file, picks one of three readers and feeds it a sink that corrects colour and
// orientation. Copying is ruled out because libtiff holds the address of state_ and because the
// destructor releases the two libtiff handles.
class TiffDecoder {
public:
    explicit TiffDecoder(ByteSource& source) { state_.source = &source; }
    ~TiffDecoder() {
        // Both pointers may still be null if decode gave up early. state_ is a member and so
        // outlives this body, which matters because TIFFClose can still call back with its
        // address.
        if (tif_) TIFFClose(tif_);
        if (options_) TIFFOpenOptionsFree(options_);
    }
    TiffDecoder(const TiffDecoder&) = delete;
    TiffDecoder& operator=(const TiffDecoder&) = delete;

    Outcome decode(RowSink& sink, const Limits& limits);

private:
    Outcome failure(const char* fallback) const {
        // Missing data comes first: libtiff's own message would then describe a consequence, such
        // as a strip that does not decode, and hide the cause.
        if (state_.shortRead) return fail(Status::Truncated, "truncated TIFF data");
        return fail(Status::Corrupt, std::string("TIFF data: ") + (state_.message[0] ? state_.message : fallback));
    }
    Outcome readScanlines(const TiffRowFormat& format, RowSink& sink, const Limits& limits);
    Outcome chunkLayout(const TiffRowFormat& format, ChunkLayout& layout);
    Outcome readBand(const ChunkLayout& layout, const TiffRowFormat& format, std::uint32_t top, std::uint32_t rows,
                     std::vector<std::uint8_t>& chunk, std::uint8_t* band, std::size_t bandRowBytes);
    Outcome readChunks(const TiffRowFormat& format, RowSink& sink, const Limits& limits);
    Outcome readRgbaBands(RowSink& sink, const Limits& limits);
    void convertRow(const TiffRowFormat& format, const std::uint8_t* in, std::uint8_t* out);

    TiffState state_;
    std::unique_ptr<ColourTransform> inks_;  // CMYK samples through their profile
    std::vector<std::uint8_t> inkRow_;
    TIFFOpenOptions* options_ = nullptr;
    TIFF* tif_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

void TiffDecoder::convertRow(const TiffRowFormat& format, const std::uint8_t* in, std::uint8_t* out) {
    // inks_ is set for CMYK with a usable profile. Without it the plain conversion applies, so a
    // profile that yields no transform still gives a picture.
    if (!inks_) return convertTiffRow(format, in, out, width_);
    tiffInkRow(format, in, inkRow_.data(), width_);
    inks_->convert(inkRow_.data(), out, static_cast<std::size_t>(width_));
}

Outcome TiffDecoder::readScanlines(const TiffRowFormat& format, RowSink& sink, const Limits& limits) {
    const tmsize_t lineBytes = TIFFScanlineSize(tif_);
    // The bytes that convertRow will read from a line, rounded up: 10 pixels of one 12-bit sample
    // are 120 bits, so 15 bytes. A scanline shorter than this would let the conversion run past
    // the buffer.
    const std::uint64_t needed = (static_cast<std::uint64_t>(width_) * static_cast<std::uint64_t>(format.samples) *
                                      static_cast<std::uint64_t>(format.bits) + 7) / 8;
    if (lineBytes <= 0 || static_cast<std::uint64_t>(lineBytes) < needed || static_cast<std::size_t>(lineBytes) > limits.maxLibraryAlloc) {
        return failure("bad scanline size");
    }
    std::vector<std::uint8_t> line(static_cast<std::size_t>(lineBytes));
    if (auto began = sink.begin(width_, height_); !began.ok()) return began;
    for (int y = 0; y < height_; ++y) {
        // Rows are asked for in ascending order, as libtiff needs for compressed strips, where a
        // row can be reached just by decoding those before it. The plane argument stays 0 because
        // pictures in separate planes go to readChunks.
        if (TIFFReadScanline(tif_, line.data(), static_cast<std::uint32_t>(y), 0) < 0) return failure("cannot read a row");
        std::uint8_t* out = sink.row(y);
        if (!out) return sink.error();
        convertRow(format, line.data(), out);
    }
    return {};
}

// Gathers the sizes that readBand uses as offsets and checks them against each other first. On
// success the width and length are not zero, a row holds the samples that will be taken from it,
// and `length` rows fit in one chunk.
Outcome TiffDecoder::chunkLayout(const TiffRowFormat& format, ChunkLayout& c) {
    c.tiled = TIFFIsTiled(tif_) != 0;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tif_, TIFFTAG_PLANARCONFIG, &planar);
    c.separate = planar == PLANARCONFIG_SEPARATE;
    // In separate planes a chunk carries one sample a pixel, and readBand brings the planes
    // together.
    c.samples = c.separate ? 1 : static_cast<std::uint64_t>(format.samples);
    c.width = static_cast<std::uint32_t>(width_);
    if (c.tiled ? !TIFFGetField(tif_, TIFFTAG_TILEWIDTH, &c.width) || !TIFFGetField(tif_, TIFFTAG_TILELENGTH, &c.length)
                : !TIFFGetFieldDefaulted(tif_, TIFFTAG_ROWSPERSTRIP, &c.length)) {
        return failure(c.tiled ? "tile size is missing" : "rows per strip are missing");
    }
    // A file without rows per strip gets libtiff's default, the largest 32-bit number, which
    // becomes the picture's height here. A tile taller than the picture is cut the same way: 256
    // rows over a picture of 100 make one band of 100.
    c.length = std::min(c.length, static_cast<std::uint32_t>(height_));
    const tmsize_t bytes = c.tiled ? TIFFTileSize(tif_) : TIFFStripSize(tif_);
    const tmsize_t rowBytes = c.tiled ? TIFFTileRowSize(tif_) : TIFFScanlineSize(tif_);
    if (c.width == 0 || c.length == 0 || bytes <= 0 || rowBytes <= 0) return failure(c.tiled ? "bad tile size" : "bad strip size");
    c.bytes = static_cast<std::uint64_t>(bytes);
    c.rowBytes = static_cast<std::uint64_t>(rowBytes);
    // Just the columns inside the picture count, since a tile may be wider than the picture and
    // its padding is not read.
    const std::uint64_t columns = std::min(c.width, static_cast<std::uint32_t>(width_));
    if (c.rowBytes < (columns * c.samples * static_cast<std::uint64_t>(format.bits) + 7) / 8 || c.rowBytes * c.length > c.bytes) {
        return failure(c.tiled ? "bad tile size" : "bad strip size");
    }
    return {};
}

// Reads the tiles or strips that hold rows `top` to `top + rows` into `band`, interleaved rows of
// `bandRowBytes` each.
Outcome TiffDecoder::readBand(const ChunkLayout& c, const TiffRowFormat& format, std::uint32_t top, std::uint32_t rows,
                              std::vector<std::uint8_t>& chunk, std::uint8_t* band, std::size_t bandRowBytes) {
    const auto samples = static_cast<std::size_t>(format.samples);
    const auto planes = static_cast<std::uint16_t>(c.separate ? format.samples : 1);
    const auto bits = static_cast<std::uint64_t>(format.bits);
    for (std::uint16_t plane = 0; plane < planes; ++plane) {
        // For strips c.width is the picture's width, so this loop runs once. For tiles it steps
        // across the row, and the last tile may reach past the right edge.
        for (std::uint32_t left = 0; left < static_cast<std::uint32_t>(width_); left += c.width) {
            const std::uint64_t columns = std::min<std::uint64_t>(c.width, static_cast<std::uint64_t>(width_) - left);
            const auto size = static_cast<tmsize_t>(c.bytes);
            const tmsize_t got = c.tiled ? TIFFReadEncodedTile(tif_, TIFFComputeTile(tif_, left, top, 0, plane), chunk.data(), size)
                                         : TIFFReadEncodedStrip(tif_, TIFFComputeStrip(tif_, top, plane), chunk.data(), size);
            // The last row counts up to its last used sample and not to its full stride. With 3
            // rows of 100 bytes and 40 used in the last, 240 bytes are enough, so a final strip
            // that ends early is still accepted.
            const std::uint64_t needed = (rows - 1) * c.rowBytes + (columns * c.samples * bits + 7) / 8;
            if (got < 0 || static_cast<std::uint64_t>(got) < needed) return failure(c.tiled ? "cannot read a tile" : "cannot read a strip");
            for (std::uint32_t r = 0; r < rows; ++r) {
                // Sample `left * samples + plane` of the band row is where this chunk begins. For
                // three separate planes, plane 1 at left 0 fills samples 1, 4, 7 and so on;
                // interleaved data goes in as one unbroken run with step 1.
                placeSamples(&chunk[r * c.rowBytes], static_cast<std::size_t>(columns * c.samples), format.bits,
                             band + r * bandRowBytes, left * samples + plane, c.separate ? samples : 1);
            }
        }
    }
    return {};
}

// Tiles, or strips of separate planes, a band of one row of tiles (or one strip) at a time: the samples
// are placed in interleaved rows, which then convert as scanlines do.
Outcome TiffDecoder::readChunks(const TiffRowFormat& format, RowSink& sink, const Limits& limits) {
    ChunkLayout c;
    if (auto layout = chunkLayout(format, c); !layout.ok()) return layout;
    const std::uint64_t bandRowBytes =
        (static_cast<std::uint64_t>(width_) * static_cast<std::uint64_t>(format.samples) * static_cast<std::uint64_t>(format.bits) + 7) / 8;
    // Counts the two buffers allocated below together, before either exists and before the sink
    // has begun.
    if (c.bytes + bandRowBytes * c.length > limits.maxLibraryAlloc) {
        return fail(Status::TooLarge, c.tiled ? "TIFF tiles are too large to decode" : "TIFF strips are too large to decode");
    }
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(c.bytes));
    std::vector<std::uint8_t> band(static_cast<std::size_t>(bandRowBytes * c.length));
    if (auto began = sink.begin(width_, height_); !began.ok()) return began;
    // c.length is also the height of a tile or strip, so `top` falls on the first row of one and
    // the row offsets in readBand can start from 0.
    for (std::uint32_t top = 0; top < static_cast<std::uint32_t>(height_); top += c.length) {
        const std::uint32_t rows = std::min(c.length, static_cast<std::uint32_t>(height_) - top);
        if (auto read = readBand(c, format, top, rows, chunk, band.data(), bandRowBytes); !read.ok()) return read;
        for (std::uint32_t r = 0; r < rows; ++r) {
            std::uint8_t* out = sink.row(static_cast<int>(top + r));
            if (!out) return sink.error();
            convertRow(format, &band[r * bandRowBytes], out);
        }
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
    // Brings the band between one row and the whole picture: a missing or zero length becomes 1,
    // and libtiff's very large default for strips becomes the height.
    band = std::clamp<std::uint32_t>(band, 1, static_cast<std::uint32_t>(height_));
    const std::uint64_t rasterBytes = static_cast<std::uint64_t>(width_) * band * 4;
    if (rasterBytes > limits.maxLibraryAlloc) return fail(Status::TooLarge, "TIFF strips are too large to decode");

    TIFFRGBAImage img{};
    if (!TIFFRGBAImageBegin(&img, tif_, 0, why)) return fail(Status::Unsupported, std::string("TIFF image is not supported: ") + why);
    // Rows as stored, top-down: the orientation is ours to apply, including the turns libtiff leaves out.
    img.req_orientation = img.orientation;
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(width_) * band);
    // From here on errors go into `result` and not straight back to the caller, because
    // TIFFRGBAImageEnd has to release what TIFFRGBAImageBegin set up.
    Outcome result;
    if (auto began = sink.begin(width_, height_); !began.ok()) result = began;
    // The inner loop's break leaves just that loop; the test of result.ok() is what ends this one
    // after a sink error.
    for (std::uint32_t top = 0; result.ok() && top < static_cast<std::uint32_t>(height_); top += band) {
        const std::uint32_t rows = std::min(band, static_cast<std::uint32_t>(height_) - top);
        // Moves the window that TIFFRGBAImageGet reads down to this band. The band height follows
        // the strips or tiles, so a call starts at the top of one.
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
                // Alpha is dropped without a further step, because premultiplied colour is already
                // the picture over black.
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
    // The options come before the open call, so that the memory limit and the message handlers
    // already apply while libtiff parses the header.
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
    // The size is checked while still unsigned, before it is narrowed to the int fields that the
    // readers use for their loops and buffers.
    if (auto size = checkDimensions(width, height, limits, "TIFF"); !size.ok()) return size;
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    TiffRowFormat format;
    // This has to come before a reader asks for scanline, strip or tile sizes: it may switch JPEG
    // data to RGB output, and libtiff's sizes for subsampled pictures change with that.
    const bool convertible = readTiffRowFormat(tif_, format);
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tif_, TIFFTAG_PLANARCONFIG, &planar);
    const bool chunks = TIFFIsTiled(tif_) || planar == PLANARCONFIG_SEPARATE;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif_, TIFFTAG_ORIENTATION, &orientation);
    ColourTag colour;
    std::uint32_t iccBytes = 0;
    const std::uint8_t* icc = nullptr;
    // The profile bytes belong to libtiff, hence the copy. One above the limit is ignored and the
    // picture is decoded as if it had none.
    if (TIFFGetField(tif_, TIFFTAG_ICCPROFILE, &iccBytes, &icc) && icc && iccBytes <= limits.maxChunkBytes) colour.icc.assign(icc, icc + iccBytes);
    std::unique_ptr<ColourTransform> transform;
    // An ink profile needs the four inks themselves, so it is applied inside convertRow, before
    // any change to RGB. Other pictures become blue, green, red first and pass through `transform`
    // afterwards. CMYK with alpha takes that second way, since inkRow_ has no place for opacity.
    if (!colour.icc.empty() && convertible && format.kind == TiffRowFormat::Cmyk && format.alpha == 0) {
        inks_ = ColourTransform::make(colour, Samples::Cmyk);
        inkRow_.resize(static_cast<std::size_t>(width_) * 4);
    } else if (!colour.icc.empty()) {
        transform = ColourTransform::make(colour, Samples::Bgr);
    }
    // The wrappers nest, so a row travels from the reader through the colour step, then through
    // the turn, and on to the caller's sink. The readers can therefore write rows as stored and
    // ignore both matters.
    return decodeUpright(sink, orientation, limits, [&](RowSink& upright) {
        return decodeInSrgb(upright, transform.get(), [&](RowSink& srgb) {
            if (!convertible) return readRgbaBands(srgb, limits);
            return chunks ? readChunks(format, srgb, limits) : readScanlines(format, srgb, limits);
        });
    });
}

}  // namespace

Outcome decodeTiff(ByteSource& source, RowSink& sink, const Limits& limits) {
    TiffDecoder decoder(source);
    return decoder.decode(sink, limits);
}

}  // namespace imaging
