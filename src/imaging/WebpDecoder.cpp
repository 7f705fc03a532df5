// WebP through libwebp. A still picture goes through the incremental decoder, fed from the file a
// block at a time, and each row it finishes is handed on at once. An animation shows its first
// frame, placed on its canvas; what the frame leaves uncovered is transparent, so black. An EXIF
// chunk's orientation, which libwebp leaves alone, turns the picture upright, and an ICC profile
// (ICCP) makes the rows sRGB.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <webp/decode.h>
#include <webp/demux.h>

#include "imaging/Bytes.h"
#include "imaging/Colour.h"
#include "imaging/Decoders.h"
#include "imaging/Exif.h"
#include "imaging/Orientation.h"
#include "imaging/PixelRows.h"
#include "imaging/WebpYuv.h"

namespace imaging {

namespace {

constexpr std::size_t kBlock = 64 * 1024;
constexpr std::size_t kExifBytes = 64 * 1024;  // the orientation sits in the first directory

Outcome statusFailure(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_OUT_OF_MEMORY: return fail(Status::OutOfMemory, "not enough memory to decode the WebP image");
        case VP8_STATUS_UNSUPPORTED_FEATURE: return fail(Status::Unsupported, "WebP image uses a feature we do not read");
        case VP8_STATUS_NOT_ENOUGH_DATA:
        case VP8_STATUS_SUSPENDED: return fail(Status::Truncated, "truncated WebP data");
        default: return fail(Status::Corrupt, "WebP data: the image data is damaged");
    }
}

// The first `max` bytes of the first chunk of kind `kind`, found by walking the RIFF chunks; empty
// without one. The walk stops quietly at anything odd: the image decoder judges the file.
std::vector<std::uint8_t> chunkOf(ByteSource& source, const char* kind, std::size_t max) {
    std::uint8_t header[8];
    std::uint64_t at = 12;
    while (source.seek(at) && source.readExact(header, sizeof header)) {
        const std::uint32_t size = le32(header + 4);
        if (std::memcmp(header, kind, 4) == 0) {
            std::vector<std::uint8_t> payload(std::min<std::size_t>(size, max));
            payload.resize(source.read(payload.data(), payload.size()));
            return payload;
        }
        at += 8 + std::uint64_t{size} + (size & 1);
    }
    return {};
}

// The orientation an EXIF chunk gives; 1 without one.
int exifOrientationOf(ByteSource& source) {
    std::vector<std::uint8_t> exif = chunkOf(source, "EXIF", kExifBytes);
    // The chunk holds a TIFF structure; some writers put JPEG's "Exif\0\0" before it.
    if (exif.size() < 6 || std::memcmp(exif.data(), "Exif\0\0", 6) != 0) exif.insert(exif.begin(), {'E', 'x', 'i', 'f', 0, 0});
    return exifOrientation(exif);
}

struct IdecDeleter {
    void operator()(WebPIDecoder* d) const { WebPIDelete(d); }
};

// The picture libwebp decodes into belongs to the config, not to the decoder: it is freed here, after
// the decoder that writes into it.
struct OutputOf {
    WebPDecoderConfig& config;
    ~OutputOf() { WebPFreeDecBuffer(&config.output); }
};

// Feeds the file to the incremental decoder a block at a time (it keeps only what it still needs) and
// hands on each row as soon as it is done. The loop filter runs on a thread of its own. A lossy picture
// without alpha is decoded as its YUV planes, half the size of RGB, and each row made RGB as it goes.
Outcome decodeStill(ByteSource& source, RowSink& sink, const WebPBitstreamFeatures& features) {
    const int width = features.width, height = features.height;
    const bool alpha = features.has_alpha != 0;
    const bool yuv = features.format == 1 && !alpha;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return fail(Status::Unsupported, "this libwebp does not match the one we were built with");
    config.output.colorspace = yuv ? MODE_YUV : alpha ? MODE_RGBA : MODE_RGB;
    config.options.use_threads = 1;
    const OutputOf output{config};
    std::unique_ptr<WebPIDecoder, IdecDeleter> idec(WebPIDecode(nullptr, 0, &config));
    if (!idec) return fail(Status::OutOfMemory, "cannot start the WebP decoder");
    if (auto began = sink.begin(width, height); !began.ok()) return began;
    std::vector<std::uint8_t> block(kBlock);
    int done = 0;
    VP8StatusCode status = VP8_STATUS_SUSPENDED;
    while (status == VP8_STATUS_SUSPENDED) {
        const std::size_t got = source.read(block.data(), block.size());
        if (got == 0) return source.failed() ? fail(Status::CannotOpen, "cannot read the WebP file") : statusFailure(status);
        status = WebPIAppend(idec.get(), block.data(), got);
        if (status != VP8_STATUS_OK && status != VP8_STATUS_SUSPENDED) return statusFailure(status);
        int lastY = 0, w = 0, h = 0;
        YuvPlanes planes;
        const std::uint8_t* rows = nullptr;
        int stride = 0, uvStride = 0, alphaStride = 0;
        if (yuv) {
            std::uint8_t *u = nullptr, *v = nullptr, *a = nullptr;
            rows = WebPIDecGetYUVA(idec.get(), &lastY, &u, &v, &a, &w, &h, &stride, &uvStride, &alphaStride);
            planes = {rows, u, v, static_cast<std::size_t>(stride), static_cast<std::size_t>(uvStride), w, h};
        } else {
            rows = WebPIDecGetRGB(idec.get(), &lastY, &w, &h, &stride);
        }
        if (!rows) continue;  // the headers are still coming
        if (w != width || h != height) return fail(Status::Corrupt, "WebP data: the image's size contradicts its header");
        // A row made from YUV needs the chroma row below it, decoded with the next luma rows.
        const int ready = yuv && lastY < height ? lastY - 1 : lastY;
        for (; done < ready; ++done) {
            std::uint8_t* out = sink.row(done);
            if (!out) return sink.error();
            if (yuv) {
                webpYuvRowToBgr(planes, done, out);
            } else {
                rgbToBgr(rows + static_cast<std::ptrdiff_t>(done) * stride, alpha ? 4 : 3, out, static_cast<std::size_t>(width));
            }
        }
    }
    if (done < height) return fail(Status::Truncated, "truncated WebP data");
    return {};
}

struct DemuxDeleter {
    void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};

// An animation's first frame. The demuxer needs the whole file; one decoded frame is held.
Outcome decodeFirstFrame(ByteSource& source, RowSink& sink, int width, int height) {
    std::vector<std::uint8_t> file(static_cast<std::size_t>(source.size()));
    if (!source.seek(0) || !source.readExact(file.data(), file.size())) {
        return fail(source.failed() ? Status::CannotOpen : Status::Truncated, "cannot read the WebP file");
    }
    const WebPData data{file.data(), file.size()};
    std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemux(&data));
    if (!demux) return fail(Status::Corrupt, "WebP data: the animation's chunks are damaged or cut short");
    WebPIterator frame;
    if (!WebPDemuxGetFrame(demux.get(), 1, &frame)) return fail(Status::Corrupt, "WebP data: the animation has no frame");
    const int x = frame.x_offset, y = frame.y_offset, w = frame.width, h = frame.height;
    const bool alpha = frame.has_alpha != 0;
    WebPDecoderConfig config;
    WebPInitDecoderConfig(&config);
    config.output.colorspace = alpha ? MODE_RGBA : MODE_RGB;
    const OutputOf output{config};
    const VP8StatusCode status = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config);
    WebPDemuxReleaseIterator(&frame);
    if (status != VP8_STATUS_OK) return statusFailure(status);
    const WebPRGBABuffer& rgba = config.output.u.RGBA;
    Outcome result;
    if (x < 0 || y < 0 || x + w > width || y + h > height || config.output.width != w || config.output.height != h) {
        result = fail(Status::Corrupt, "WebP data: the first frame lies outside the canvas");
    } else {
        result = sink.begin(width, height);
    }
    for (int row = 0; result.ok() && row < h; ++row) {
        std::uint8_t* out = sink.row(y + row);
        if (!out) {
            result = sink.error();
            break;
        }
        rgbToBgr(rgba.rgba + static_cast<std::ptrdiff_t>(row) * rgba.stride, alpha ? 4 : 3, out + static_cast<std::size_t>(x) * 3,
                 static_cast<std::size_t>(w));
    }
    return result;
}

// The features need the chunks up to the image's own header, which a colour profile can push far in.
VP8StatusCode readFeatures(ByteSource& source, WebPBitstreamFeatures& features) {
    std::vector<std::uint8_t> head;
    VP8StatusCode status = VP8_STATUS_NOT_ENOUGH_DATA;
    for (std::size_t want = 4096; status == VP8_STATUS_NOT_ENOUGH_DATA && head.size() < source.size(); want *= 4) {
        const std::size_t had = head.size();
        head.resize(static_cast<std::size_t>(std::min<std::uint64_t>(want, source.size())));
        head.resize(had + source.read(head.data() + had, head.size() - had));
        if (head.size() == had) break;  // a read error; the decoder reports it
        status = WebPGetFeatures(head.data(), head.size(), &features);
    }
    return status;
}

}  // namespace

Outcome decodeWebp(ByteSource& source, RowSink& sink, const Limits& limits) {
    WebPBitstreamFeatures features;
    if (const VP8StatusCode status = readFeatures(source, features); status != VP8_STATUS_OK) return statusFailure(status);
    if (auto size = checkDimensions(features.width, features.height, limits, "WebP"); !size.ok()) return size;
    const int orientation = exifOrientationOf(source);
    ColourTag colour;
    // A profile larger than the chunk limit is not read at all: the picture is shown as stored.
    if (std::vector<std::uint8_t> icc = chunkOf(source, "ICCP", limits.maxChunkBytes + 1); icc.size() <= limits.maxChunkBytes) colour.icc = std::move(icc);
    const auto transform = ColourTransform::make(colour, Samples::Bgr);
    if (!source.seek(0)) return fail(Status::CannotOpen, "cannot read the WebP file");
    return decodeUpright(sink, orientation, limits, [&](RowSink& upright) {
        return decodeInSrgb(upright, transform.get(), [&](RowSink& srgb) {
            if (features.has_animation) return decodeFirstFrame(source, srgb, features.width, features.height);
            return decodeStill(source, srgb, features);
        });
    });
}

}  // namespace imaging
