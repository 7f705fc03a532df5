// AVIF through libavif, which hands the AV1 data to dav1d. libavif, measured on an 8K photograph, took
// half the time and half the memory libheif did for the same file (bench/imaging). It decodes a whole
// frame of YUV planes (an image sequence's first frame); that frame is the one copy held, and it
// becomes RGB a band of rows at a time, through views onto it; a grey frame's rows are read from its
// luma plane here. The clean aperture crops, and the rotation and mirror the file asks for turn the
// picture the way EXIF orientations do. Deep samples are reduced to 8 bits by libavif; alpha comes
// straight and is composited here. An ICC profile, or the coded primaries and transfer, make the
// rows sRGB.

#include <avif/avif.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "imaging/CodecLibrary.h"
#include "imaging/Colour.h"
#include "imaging/Decoders.h"
#include "imaging/Orientation.h"
#include "imaging/Owned.h"
#include "imaging/PixelRows.h"

namespace imaging {

namespace {

constexpr std::uint32_t kBandRows = 64;  // even, as subsampled chroma needs

// The functions of libavif this decoder calls, loaded with the library at the first AVIF picture.
#define AVIF_FUNCTIONS(X) X(avifResultToString) X(avifImageDestroy) \
    X(avifRGBImageSetDefaults) X(avifRGBImagePixelSize) X(avifImageCreateEmpty) X(avifImageSetViewRect) \
    X(avifImageYUVToRGB) X(avifDecoderDestroy) X(avifDecoderCreate) X(avifDecoderSetIO) X(avifDecoderParse) \
    X(avifDecoderNextImage)
struct Avif {
    AVIF_FUNCTIONS(TREVANIC_CODEC_FUNCTION)
};

struct Deleter {
    const Avif* api = nullptr;
    void operator()(avifDecoder* decoder) const { api->avifDecoderDestroy(decoder); }
    void operator()(avifImage* image) const { api->avifImageDestroy(image); }
};

// libavif reads the file through the source; each read's bytes stay valid until the next one.
struct SourceIo {
    avifIO io{};  // first, so that libavif's pointer to it is a pointer to this
    ByteSource* source = nullptr;
    std::vector<std::uint8_t> buffer;
    bool pastEnd = false;  // libavif asked for bytes the file does not hold: it was cut short

    static avifResult read(avifIO* io, std::uint32_t flags, std::uint64_t offset, std::size_t size, avifROData* out) {
        auto& self = *reinterpret_cast<SourceIo*>(io);
        const std::uint64_t total = self.source->size();
        if (flags != 0 || offset > total) return AVIF_RESULT_IO_ERROR;
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, total - offset));
        if (n < size) self.pastEnd = true;
        self.buffer.resize(n);
        if (!self.source->seek(offset) || self.source->read(self.buffer.data(), n) != n) return AVIF_RESULT_IO_ERROR;
        out->data = self.buffer.data();
        out->size = n;
        return AVIF_RESULT_OK;
    }
};

// The EXIF orientation that the rotation (anticlockwise quarter turns) and then the mirror amount to.
int orientationOf(const avifImage& image) {
    const bool rotates = (image.transformFlags & AVIF_TRANSFORM_IROT) != 0;
    const bool mirrors = (image.transformFlags & AVIF_TRANSFORM_IMIR) != 0;
    const int turns = rotates ? image.irot.angle % 4 : 0;
    static constexpr int kPlain[4] = {1, 8, 3, 6};
    static constexpr int kLeftRight[4] = {2, 7, 4, 5};  // mode 1 exchanges left and right
    static constexpr int kTopBottom[4] = {4, 5, 2, 7};  // mode 0 exchanges top and bottom
    if (!mirrors) return kPlain[turns];
    return image.imir.mode == 1 ? kLeftRight[turns] : kTopBottom[turns];
}

// The part of the frame the clean aperture keeps. It is placed as libheif 1.15 (and so heif-convert)
// places it: the left edge rounded down, the others to the nearest pixel, clamped to the frame.
// libavif 0.11.1 refuses an odd offset under subsampled chroma, which the AVIF format allows;
// the rows are converted from the even column and row before it instead. A clean aperture that keeps
// nothing, or whose fractions no picture needs (denominators past 65536), is passed over and the
// whole frame shown, as without one.
avifCropRect cropOf(const avifImage& image) {
    const avifCropRect whole{0, 0, image.width, image.height};
    if ((image.transformFlags & AVIF_TRANSFORM_CLAP) == 0) return whole;
    const avifCleanApertureBox& c = image.clap;
    for (std::uint32_t d : {c.widthD, c.heightD, c.horizOffD, c.vertOffD}) {
        if (d == 0 || d > 65536) return whole;
    }
    if (image.width > (1u << 24) || image.height > (1u << 24)) return whole;  // refused by its size anyway
    // offset + (frame - size) / 2, and the far edge size - 1 beyond it, as exact fractions (the bounds on
    // the denominators and the frame keep every product within 64 bits).
    const auto edges = [](std::int64_t offN, std::int64_t offD, std::int64_t sizeN, std::int64_t sizeD, std::int64_t frame,
                          bool roundDown, std::int64_t& first, std::int64_t& last) {
        const std::int64_t num = 2 * offN * sizeD + (frame * sizeD - sizeN) * offD;
        const std::int64_t den = 2 * offD * sizeD;
        first = roundDown ? num / den : (num + den / 2) / den;
        last = (sizeN + (first - 1) * sizeD + sizeD / 2) / sizeD;
    };
    std::int64_t left = 0, right = 0, top = 0, bottom = 0;
    edges(static_cast<std::int32_t>(c.horizOffN), c.horizOffD, c.widthN, c.widthD, image.width, true, left, right);
    edges(static_cast<std::int32_t>(c.vertOffN), c.vertOffD, c.heightN, c.heightD, image.height, false, top, bottom);
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, std::int64_t{image.width} - 1);
    bottom = std::min<std::int64_t>(bottom, std::int64_t{image.height} - 1);
    if (left >= right || top >= bottom) return whole;
    return {static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top), static_cast<std::uint32_t>(right - left + 1),
            static_cast<std::uint32_t>(bottom - top + 1)};
}

// A grey frame's rows straight from its luma plane: libavif 0.11.1 turns it into RGB through the
// matrix coefficients, and refuses those it cannot apply (identity, YCgCo in limited range, ...)
// although a grey picture has no chroma for them to mix.
Outcome emitGreyRows(const avifImage& frame, const avifCropRect& crop, RowSink& sink) {
    const GreyPlanes planes{frame.yuvPlanes[AVIF_CHAN_Y], frame.alphaPlane, frame.yuvRowBytes[AVIF_CHAN_Y], frame.alphaRowBytes,
                            static_cast<int>(frame.depth), frame.yuvRange == AVIF_RANGE_LIMITED, frame.alphaPremultiplied == AVIF_TRUE};
    return emitGrey(planes, crop.x, crop.y, crop.width, crop.height, sink, "AVIF");
}

// Converts the cropped frame to RGB a band at a time and hands its rows on. A band's view starts on
// the even column and row at or before the crop where chroma is subsampled, as libavif requires.
Outcome emitColourRows(const Avif& api, avifImage& frame, const avifCropRect& crop, RowSink& sink) {
    const bool alpha = frame.alphaPlane != nullptr;
    const bool halfWidth = frame.yuvFormat == AVIF_PIXEL_FORMAT_YUV420 || frame.yuvFormat == AVIF_PIXEL_FORMAT_YUV422;
    const bool halfHeight = frame.yuvFormat == AVIF_PIXEL_FORMAT_YUV420;
    const std::uint32_t skipX = halfWidth ? crop.x & 1 : 0, skipY = halfHeight ? crop.y & 1 : 0;
    avifRGBImage rgb;
    api.avifRGBImageSetDefaults(&rgb, &frame);
    rgb.format = alpha ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_BGR;
    rgb.depth = 8;
    rgb.alphaPremultiplied = AVIF_FALSE;
    rgb.width = crop.width + skipX;
    rgb.rowBytes = rgb.width * api.avifRGBImagePixelSize(&rgb);
    std::vector<std::uint8_t> band(static_cast<std::size_t>(rgb.rowBytes) * kBandRows);
    rgb.pixels = band.data();
    Owned<avifImage, Deleter> view(api.avifImageCreateEmpty(), Deleter{&api});
    if (!view) return failIn("AVIF", Status::OutOfMemory);
    if (auto began = sink.begin(static_cast<int>(crop.width), static_cast<int>(crop.height)); !began.ok()) return began;
    const std::uint32_t rows = crop.height + skipY;
    const std::size_t pixelBytes = alpha ? 4 : 3;
    for (std::uint32_t top = 0; top < rows; top += kBandRows) {
        const avifCropRect part{crop.x - skipX, crop.y - skipY + top, rgb.width, std::min(kBandRows, rows - top)};
        rgb.height = part.height;
        if (api.avifImageSetViewRect(view.get(), &frame, &part) != AVIF_RESULT_OK || api.avifImageYUVToRGB(view.get(), &rgb) != AVIF_RESULT_OK) {
            return fail(Status::Corrupt, "AVIF data: the decoded image cannot be turned into RGB");
        }
        for (std::uint32_t r = top == 0 ? skipY : 0; r < part.height; ++r) {
            std::uint8_t* out = sink.row(static_cast<int>(top + r - skipY));
            if (!out) return sink.error();
            const std::uint8_t* in = band.data() + static_cast<std::size_t>(r) * rgb.rowBytes + skipX * pixelBytes;
            if (alpha) {
                rgbToBgr(in, 4, out, crop.width);
            } else {
                std::memcpy(out, in, static_cast<std::size_t>(crop.width) * 3);
            }
        }
    }
    return {};
}

Outcome emitRows(const Avif& api, avifImage& frame, const avifCropRect& crop, RowSink& sink) {
    if (frame.yuvFormat == AVIF_PIXEL_FORMAT_YUV400) return emitGreyRows(frame, crop, sink);
    return emitColourRows(api, frame, crop, sink);
}

class AvifReader {
public:
    AvifReader(const Avif& api, ByteSource& source) : api_(api), decoder_(api.avifDecoderCreate(), Deleter{&api}) { io_.source = &source; }

    Outcome decode(RowSink& sink, const Limits& limits);

private:
    Outcome start();
    Outcome failure(avifResult result) const;

    const Avif& api_;
    Owned<avifDecoder, Deleter> decoder_;
    SourceIo io_;
};

Outcome AvifReader::failure(avifResult result) const {
    if (io_.pastEnd && result != AVIF_RESULT_OUT_OF_MEMORY) return failIn("AVIF", Status::Truncated);
    switch (result) {
        case AVIF_RESULT_TRUNCATED_DATA: return failIn("AVIF", Status::Truncated);
        case AVIF_RESULT_OUT_OF_MEMORY: return failIn("AVIF", Status::OutOfMemory);
        case AVIF_RESULT_NO_CODEC_AVAILABLE:
        case AVIF_RESULT_NOT_IMPLEMENTED: return fail(Status::Unsupported, std::string("AVIF image is not supported: ") + api_.avifResultToString(result));
        default: {
            const char* why = decoder_->diag.error[0] ? decoder_->diag.error : api_.avifResultToString(result);
            return fail(Status::Corrupt, std::string("AVIF data: ") + why);
        }
    }
}

Outcome AvifReader::start() {
    if (!decoder_) return failIn("AVIF", Status::OutOfMemory);
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION  // fuzzing runs one input after another, best on one thread
    decoder_->maxThreads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
#endif
    // Our own limits are checked on the headers' size before any pixel is decoded, with our words;
    // libavif keeps its own ceiling on the pixels its codec may be asked for.
    decoder_->imageDimensionLimit = 0;
    decoder_->strictFlags = AVIF_STRICT_DISABLED;  // files from older writers lack boxes that change nothing here
    decoder_->ignoreExif = AVIF_TRUE;
    decoder_->ignoreXMP = AVIF_TRUE;
    io_.io.read = SourceIo::read;
    io_.io.sizeHint = io_.source->size();
    api_.avifDecoderSetIO(decoder_.get(), &io_.io);  // no destroy function: the decoder leaves `io_` to us
    return {};
}

Outcome AvifReader::decode(RowSink& sink, const Limits& limits) {
    if (auto started = start(); !started.ok()) return started;
    avifCropRect crop;
    // The size the headers give is checked before anything is decoded; the decoded frame's, which
    // is what counts, after.
    const auto checkSize = [&]() -> Outcome {
        crop = cropOf(*decoder_->image);
        return checkDimensions(crop.width, crop.height, limits, "AVIF");
    };
    if (avifResult r = api_.avifDecoderParse(decoder_.get()); r != AVIF_RESULT_OK) return failure(r);
    if (auto size = checkSize(); !size.ok()) return size;
    if (avifResult r = api_.avifDecoderNextImage(decoder_.get()); r != AVIF_RESULT_OK) return failure(r);
    if (auto size = checkSize(); !size.ok()) return size;
    avifImage& frame = *decoder_->image;
    ColourTag colour;
    colour.icc.assign(frame.icc.data, frame.icc.data + frame.icc.size);
    colour.primaries = frame.colorPrimaries;
    colour.transfer = frame.transferCharacteristics;
    const auto transform = ColourTransform::make(colour, Samples::Bgr);
    return decodeUpright(sink, orientationOf(frame), limits, [&](RowSink& upright) {
        return decodeInSrgb(upright, transform.get(), [&](RowSink& srgb) { return emitRows(api_, frame, crop, srgb); });
    });
}

}  // namespace

Outcome decodeAvif(ByteSource& source, RowSink& sink, const Limits& limits) {
    const auto& library = loadCodec<Avif>(TREVANIC_AVIF_SONAME, "AVIF", [](CodecLibrary& lib, Avif& api) { AVIF_FUNCTIONS(TREVANIC_CODEC_BIND) });
    if (!library.ok()) return library.failure();
    AvifReader reader(*library.value(), source);
    return reader.decode(sink, limits);
}

}  // namespace imaging
