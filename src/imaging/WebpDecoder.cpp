// WebP through libwebp. A still picture goes through the incremental decoder, fed from the file a
// block at a time, and each row it finishes is handed on at once. An animation shows its first
// frame, placed on its canvas; what the frame leaves uncovered is transparent, so black. Only the
// file's start up to the end of that frame is read, for the demuxer, and one decoded frame is held:
// the other frames cost nothing. An EXIF chunk's orientation, which libwebp leaves alone, turns the
// picture upright, and an ICC profile (ICCP) makes the rows sRGB.

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <webp/decode.h>
#include <webp/demux.h>

#include "imaging/Bytes.h"
#include "imaging/Colour.h"
#include "imaging/Decoders.h"
#include "imaging/Exif.h"
#include "imaging/Orientation.h"
#include "imaging/Owned.h"
#include "imaging/PixelRows.h"
#include "imaging/WebpYuv.h"

namespace imaging {

namespace {

constexpr const char* kName = "WebP";
constexpr std::size_t kBlock = 64 * 1024;
constexpr std::size_t kExifBytes = 64 * 1024;  // the orientation sits in the first directory

struct Deleter {
    void operator()(WebPIDecoder* decoder) const { WebPIDelete(decoder); }
    void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
    // The picture libwebp decodes into belongs to the config, not to the decoder: it goes after the
    // decoder that writes into it.
    void operator()(WebPDecBuffer* picture) const { WebPFreeDecBuffer(picture); }
};

// Where a RIFF chunk of the file lies.
struct Chunk {
    std::uint64_t offset = 0;  // of its header
    std::uint32_t size = 0;    // of its payload
};

// The first chunk of kind `kind`, found by walking the RIFF chunks. The walk stops quietly at anything
// odd: the image decoder judges the file.
std::optional<Chunk> findChunk(ByteSource& source, const char* kind) {
    std::uint8_t header[8];
    std::uint64_t at = 12;
    while (source.seek(at) && source.readExact(header, sizeof header)) {
        const std::uint32_t size = le32(header + 4);
        if (std::memcmp(header, kind, 4) == 0) return Chunk{at, size};
        at += 8 + std::uint64_t{size} + (size & 1);
    }
    return std::nullopt;
}

// The first `max` bytes of the first chunk of kind `kind`; empty without one.
std::vector<std::uint8_t> chunkOf(ByteSource& source, const char* kind, std::size_t max) {
    const std::optional<Chunk> chunk = findChunk(source, kind);
    if (!chunk || !source.seek(chunk->offset + 8)) return {};
    std::vector<std::uint8_t> payload(std::min<std::size_t>(chunk->size, max));
    payload.resize(source.read(payload.data(), payload.size()));
    return payload;
}

// The orientation an EXIF chunk gives; 1 without one.
int exifOrientationOf(ByteSource& source) {
    std::vector<std::uint8_t> exif = chunkOf(source, "EXIF", kExifBytes);
    // The chunk holds a TIFF structure; some writers put JPEG's "Exif\0\0" before it.
    if (exif.size() < 6 || std::memcmp(exif.data(), "Exif\0\0", 6) != 0) exif.insert(exif.begin(), {'E', 'x', 'i', 'f', 0, 0});
    return exifOrientation(exif);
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

class WebpReader {
public:
    WebpReader(ByteSource& source, const Limits& limits) : source_(source), limits_(limits) {}

    Outcome decode(RowSink& sink);

private:
    Outcome failure(VP8StatusCode status) const;
    Outcome startConfig(WebPDecoderConfig& config) const;
    Outcome decodeStill(RowSink& sink);
    Outcome decodeFirstFrame(RowSink& sink);

    ByteSource& source_;
    const Limits& limits_;
    WebPBitstreamFeatures features_{};
};

Outcome WebpReader::failure(VP8StatusCode status) const {
    switch (status) {
        case VP8_STATUS_OUT_OF_MEMORY: return failIn(kName, Status::OutOfMemory);
        case VP8_STATUS_UNSUPPORTED_FEATURE: return fail(Status::Unsupported, "WebP image uses a feature we do not read");
        case VP8_STATUS_NOT_ENOUGH_DATA:
        case VP8_STATUS_SUSPENDED: return failIn(kName, source_.failed() ? Status::CannotOpen : Status::Truncated);
        default: return fail(Status::Corrupt, "WebP data: the image data is damaged");
    }
}

Outcome WebpReader::startConfig(WebPDecoderConfig& config) const {
    if (!WebPInitDecoderConfig(&config)) return fail(Status::Unsupported, "this libwebp does not match the one we were built with");
    return {};
}

// Feeds the file to the incremental decoder a block at a time (it keeps only what it still needs) and
// hands on each row as soon as it is done. The loop filter runs on a thread of its own. A lossy picture
// without alpha is decoded as its YUV planes, half the size of RGB, and each row made RGB as it goes.
Outcome WebpReader::decodeStill(RowSink& sink) {
    const int width = features_.width, height = features_.height;
    const bool alpha = features_.has_alpha != 0;
    const bool yuv = features_.format == 1 && !alpha;
    WebPDecoderConfig config;
    if (auto started = startConfig(config); !started.ok()) return started;
    config.output.colorspace = yuv ? MODE_YUV : alpha ? MODE_RGBA : MODE_RGB;
    config.options.use_threads = 1;
    const Owned<WebPDecBuffer, Deleter> picture(&config.output);
    const Owned<WebPIDecoder, Deleter> decoder(WebPIDecode(nullptr, 0, &config));
    if (!decoder) return failIn(kName, Status::OutOfMemory);
    if (auto began = sink.begin(width, height); !began.ok()) return began;
    std::vector<std::uint8_t> block(kBlock);
    int done = 0;
    VP8StatusCode status = VP8_STATUS_SUSPENDED;
    while (status == VP8_STATUS_SUSPENDED) {
        const std::size_t got = source_.read(block.data(), block.size());
        if (got == 0) return failure(status);
        status = WebPIAppend(decoder.get(), block.data(), got);
        if (status != VP8_STATUS_OK && status != VP8_STATUS_SUSPENDED) return failure(status);
        int lastY = 0, w = 0, h = 0;
        YuvPlanes planes;
        const std::uint8_t* rows = nullptr;
        int stride = 0, uvStride = 0, alphaStride = 0;
        if (yuv) {
            std::uint8_t *u = nullptr, *v = nullptr, *a = nullptr;
            rows = WebPIDecGetYUVA(decoder.get(), &lastY, &u, &v, &a, &w, &h, &stride, &uvStride, &alphaStride);
            planes = {rows, u, v, static_cast<std::size_t>(stride), static_cast<std::size_t>(uvStride), w, h};
        } else {
            rows = WebPIDecGetRGB(decoder.get(), &lastY, &w, &h, &stride);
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
    if (done < height) return failIn(kName, Status::Truncated);
    return {};
}

// An animation's first frame. The demuxer is given the file's start up to the end of the first frame
// (ANMF) chunk, which it reads as a file still arriving; the frame, checked to lie on the canvas
// before anything is decoded, is decoded whole and its rows handed on.
Outcome WebpReader::decodeFirstFrame(RowSink& sink) {
    const int width = features_.width, height = features_.height;
    const std::optional<Chunk> first = findChunk(source_, "ANMF");
    if (!first) return fail(Status::Corrupt, "WebP data: the animation has no frame");
    const std::uint64_t end = first->offset + 8 + first->size;
    if (end > source_.size()) return failIn(kName, Status::Truncated);
    if (end > limits_.maxLibraryAlloc) {
        return fail(Status::TooLarge, "WebP animation's first frame needs " + std::to_string((end + 1023) >> 10) +
                                          " KiB of the file at once, more than the " + std::to_string(limits_.maxLibraryAlloc >> 10) + " KiB limit");
    }
    std::vector<std::uint8_t> head(static_cast<std::size_t>(end));
    if (!source_.seek(0) || !source_.readExact(head.data(), head.size())) return failure(VP8_STATUS_NOT_ENOUGH_DATA);
    const WebPData data{head.data(), head.size()};
    WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
    const Owned<WebPDemuxer, Deleter> demuxer(WebPDemuxPartial(&data, &state));
    WebPIterator frame;
    if (!demuxer || state == WEBP_DEMUX_PARSE_ERROR || !WebPDemuxGetFrame(demuxer.get(), 1, &frame)) {
        return fail(Status::Corrupt, "WebP data: the animation's chunks are damaged");
    }
    const int x = frame.x_offset, y = frame.y_offset, w = frame.width, h = frame.height;
    const bool alpha = frame.has_alpha != 0, whole = frame.complete != 0;
    const WebPData fragment = frame.fragment;
    WebPDemuxReleaseIterator(&frame);
    if (!whole) return failIn(kName, Status::Truncated);
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width || y + h > height) {
        return fail(Status::Corrupt, "WebP data: the first frame lies outside the canvas");
    }
    WebPDecoderConfig config;
    if (auto started = startConfig(config); !started.ok()) return started;
    config.output.colorspace = alpha ? MODE_RGBA : MODE_RGB;
    const Owned<WebPDecBuffer, Deleter> picture(&config.output);
    if (const VP8StatusCode status = WebPDecode(fragment.bytes, fragment.size, &config); status != VP8_STATUS_OK) return failure(status);
    if (config.output.width != w || config.output.height != h) return fail(Status::Corrupt, "WebP data: the first frame's size contradicts its header");
    if (auto began = sink.begin(width, height); !began.ok()) return began;
    const WebPRGBABuffer& rgba = config.output.u.RGBA;
    for (int row = 0; row < h; ++row) {
        std::uint8_t* out = sink.row(y + row);
        if (!out) return sink.error();
        rgbToBgr(rgba.rgba + static_cast<std::ptrdiff_t>(row) * rgba.stride, alpha ? 4 : 3, out + static_cast<std::size_t>(x) * 3,
                 static_cast<std::size_t>(w));
    }
    return {};
}

Outcome WebpReader::decode(RowSink& sink) {
    if (const VP8StatusCode status = readFeatures(source_, features_); status != VP8_STATUS_OK) return failure(status);
    if (auto size = checkDimensions(features_.width, features_.height, limits_, kName); !size.ok()) return size;
    const int orientation = exifOrientationOf(source_);
    ColourTag colour;
    // A profile larger than the chunk limit is not read at all: the picture is shown as stored.
    if (std::vector<std::uint8_t> icc = chunkOf(source_, "ICCP", limits_.maxChunkBytes + 1); icc.size() <= limits_.maxChunkBytes) {
        colour.icc = std::move(icc);
    }
    const auto transform = ColourTransform::make(colour, Samples::Bgr);
    if (!source_.seek(0)) return failIn(kName, Status::CannotOpen);
    return decodeUpright(sink, orientation, limits_, [&](RowSink& upright) {
        return decodeInSrgb(upright, transform.get(), [&](RowSink& srgb) {
            return features_.has_animation ? decodeFirstFrame(srgb) : decodeStill(srgb);
        });
    });
}

}  // namespace

Outcome decodeWebp(ByteSource& source, RowSink& sink, const Limits& limits) {
    WebpReader reader(source, limits);
    return reader.decode(sink);
}

}  // namespace imaging
