// HEIC/HEIF through libheif, which hands the HEVC data to libde265. The primary image of a collection is shown, with the rotation, mirror and crop its file asks
// for applied by libheif, and deep samples reduced to 8 bits. libheif decodes whole frames, so the one
// it returns is held and its rows handed on straight from it, with no copy of our own. The EXIF
// orientation such files carry only repeats what the transforms already did, so it is left alone. A
// grey picture is decoded as its luma and made rows the way grey AVIF is (PixelRows' emitGrey). An ICC
// profile, or the coded primaries and transfer (nclx), make the rows sRGB.

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "imaging/CodecLibrary.h"
#include "imaging/Colour.h"
#include "imaging/Decoders.h"
#include "imaging/HeifItems.h"
#include "imaging/Owned.h"
#include "imaging/PixelRows.h"

namespace imaging {

namespace {

constexpr const char* kName = "HEIF";

// The functions of libheif this decoder calls, loaded with the library at the first HEIF picture.
#define HEIF_FUNCTIONS(X) X(heif_init) X(heif_context_alloc) X(heif_context_free) \
    X(heif_context_set_maximum_image_size_limit) X(heif_context_read_from_reader) \
    X(heif_context_get_primary_image_handle) X(heif_image_handle_release) X(heif_image_handle_get_width) \
    X(heif_image_handle_get_height) X(heif_image_handle_has_alpha_channel) \
    X(heif_image_handle_is_premultiplied_alpha) X(heif_decoding_options_alloc) X(heif_decoding_options_free) \
    X(heif_decode_image) X(heif_image_release) X(heif_image_get_width) X(heif_image_get_height) \
    X(heif_image_get_plane_readonly) X(heif_image_handle_get_color_profile_type) \
    X(heif_image_handle_get_raw_color_profile_size) X(heif_image_handle_get_raw_color_profile) \
    X(heif_image_handle_get_nclx_color_profile) X(heif_nclx_color_profile_free) X(heif_image_get_bits_per_pixel_range)
struct Heif {
    HEIF_FUNCTIONS(TREVANIC_CODEC_FUNCTION)
    bool started = false;  // heif_init registered the codecs libheif was built with
};

// libheif reads the file through the source: boxes as it needs them, image data on demand.
struct HeifInput {
    ByteSource* source = nullptr;
    // libheif wanted bytes the file does not hold. While it reads the boxes, that means the file was cut
    // short; while it decodes, only a read that fails does (damaged data can make it look further).
    bool pastEnd = false;
    bool shortRead = false;
};
HeifInput& inputOf(void* user) { return *static_cast<HeifInput*>(user); }
std::int64_t position(void* user) { return static_cast<std::int64_t>(inputOf(user).source->tell()); }
int readBytes(void* data, std::size_t size, void* user) {
    if (inputOf(user).source->readExact(data, size)) return 0;
    inputOf(user).shortRead = true;
    return -1;
}
int seekTo(std::int64_t at, void* user) {
    return at >= 0 && inputOf(user).source->seek(static_cast<std::uint64_t>(at)) ? 0 : -1;
}
heif_reader_grow_status waitFor(std::int64_t size, void* user) {
    if (size >= 0 && static_cast<std::uint64_t>(size) <= inputOf(user).source->size()) return heif_reader_grow_status_size_reached;
    inputOf(user).pastEnd = true;
    return heif_reader_grow_status_size_beyond_eof;
}
const heif_reader kReader{1, position, readBytes, seekTo, waitFor};

struct Deleter {
    const Heif* api = nullptr;
    void operator()(heif_context* c) const { api->heif_context_free(c); }
    void operator()(heif_image_handle* h) const { api->heif_image_handle_release(h); }
    void operator()(heif_image* i) const { api->heif_image_release(i); }
    void operator()(heif_decoding_options* o) const { api->heif_decoding_options_free(o); }
};

class HeifReader {
public:
    HeifReader(const Heif& api, ByteSource& source) : api_(api) { input_.source = &source; }

    Outcome decode(RowSink& sink, const Limits& limits);

private:
    Outcome failure(const heif_error& error, bool readingBoxes = false) const;
    Outcome emit(const heif_image& image, bool alpha, bool premultiplied, RowSink& sink, const Limits& limits) const;
    Outcome emitGreyImage(const heif_image& image, bool limitedRange, RowSink& sink, const Limits& limits) const;
    ColourTag colourOf(const heif_image_handle& handle, const Limits& limits, bool& limitedRange) const;

    const Heif& api_;
    HeifInput input_;
};

Outcome HeifReader::failure(const heif_error& error, bool readingBoxes) const {
    const bool cut = input_.shortRead || (readingBoxes && input_.pastEnd);
    const std::string why = std::string(kName) + " data: " + (error.message && *error.message ? error.message : "unreadable");
    if (error.subcode == heif_suberror_End_of_data || (cut && error.code != heif_error_Memory_allocation_error)) return failIn(kName, Status::Truncated);
    if (error.subcode == heif_suberror_Security_limit_exceeded) {
        return fail(Status::TooLarge, std::string(kName) + " image is larger than the limits allow: " + (error.message ? error.message : ""));
    }
    switch (error.code) {
        case heif_error_Memory_allocation_error: return failIn(kName, Status::OutOfMemory);
        case heif_error_Unsupported_feature:
        case heif_error_Unsupported_filetype: return fail(Status::Unsupported, why);
        default: return fail(Status::Corrupt, why);
    }
}

// Hands the decoded frame's rows on; the frame is the picture as it is to be shown.
Outcome HeifReader::emit(const heif_image& image, bool alpha, bool premultiplied, RowSink& sink, const Limits& limits) const {
    const int width = api_.heif_image_get_width(&image, heif_channel_interleaved);
    const int height = api_.heif_image_get_height(&image, heif_channel_interleaved);
    if (auto size = checkDimensions(width, height, limits, kName); !size.ok()) return size;
    int stride = 0;
    const std::uint8_t* pixels = api_.heif_image_get_plane_readonly(&image, heif_channel_interleaved, &stride);
    if (!pixels || stride < width * (alpha ? 4 : 3)) return fail(Status::Corrupt, std::string(kName) + " data: the decoded image has no pixels");
    if (auto began = sink.begin(width, height); !began.ok()) return began;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = sink.row(y);
        if (!out) return sink.error();
        rgbToBgr(pixels + static_cast<std::ptrdiff_t>(y) * stride, alpha ? 4 : 3, out, static_cast<std::size_t>(width), premultiplied);
    }
    return {};
}

// A grey frame's rows from its luma plane; the range as its coded values give it, full without them
// (as libheif takes it).
Outcome HeifReader::emitGreyImage(const heif_image& image, bool limitedRange, RowSink& sink, const Limits& limits) const {
    const int width = api_.heif_image_get_width(&image, heif_channel_Y);
    const int height = api_.heif_image_get_height(&image, heif_channel_Y);
    if (auto size = checkDimensions(width, height, limits, kName); !size.ok()) return size;
    int stride = 0;
    const std::uint8_t* grey = api_.heif_image_get_plane_readonly(&image, heif_channel_Y, &stride);
    const int bits = api_.heif_image_get_bits_per_pixel_range(&image, heif_channel_Y);
    const bool fits = bits >= 8 && bits <= 16 && stride >= width * (bits > 8 ? 2 : 1);
    const GreyPlanes planes{fits ? grey : nullptr, nullptr, static_cast<std::size_t>(stride), 0, bits, limitedRange, false};
    return emitGrey(planes, 0, 0, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), sink, kName);
}

// The profile the primary image carries, or its coded values and range; nothing when it has neither,
// or a profile larger than a chunk may be.
ColourTag HeifReader::colourOf(const heif_image_handle& handle, const Limits& limits, bool& limitedRange) const {
    ColourTag tag;
    switch (api_.heif_image_handle_get_color_profile_type(&handle)) {
        case heif_color_profile_type_prof:
        case heif_color_profile_type_rICC: {
            const std::size_t size = api_.heif_image_handle_get_raw_color_profile_size(&handle);
            if (size == 0 || size > limits.maxChunkBytes) break;
            tag.icc.resize(size);
            if (api_.heif_image_handle_get_raw_color_profile(&handle, tag.icc.data()).code != heif_error_Ok) tag.icc.clear();
            break;
        }
        case heif_color_profile_type_nclx: {
            heif_color_profile_nclx* nclx = nullptr;
            if (api_.heif_image_handle_get_nclx_color_profile(&handle, &nclx).code == heif_error_Ok && nclx) {
                tag.primaries = nclx->color_primaries;
                tag.transfer = nclx->transfer_characteristics;
                limitedRange = nclx->full_range_flag == 0;
            }
            api_.heif_nclx_color_profile_free(nclx);
            break;
        }
        default: break;
    }
    return tag;
}

Outcome HeifReader::decode(RowSink& sink, const Limits& limits) {
    if (!api_.started) return fail(Status::Unsupported, "the HEIF library cannot start its decoders");
    Owned<heif_context, Deleter> context(api_.heif_context_alloc(), Deleter{&api_});
    if (!context) return failIn(kName, Status::OutOfMemory);
    // A grid's own size is known only to libheif, which would put its tiles together before we see it;
    // its one limit is on a side, so it gets the side of the largest square the pixel limit takes
    // (20 000 by default). Our own checks, with their words, still judge the primary image's size.
    const auto squareSide = static_cast<std::int64_t>(std::sqrt(static_cast<double>(limits.maxPixels)));
    api_.heif_context_set_maximum_image_size_limit(context.get(), static_cast<int>(std::clamp<std::int64_t>(squareSide, 1, INT32_MAX)));
    const HeifItems items = readHeifItems(*input_.source);
    if (!items.partsAreImages) {
        return fail(Status::Corrupt, std::string(kName) + " data: an image is made of an item that is not an image");
    }
    if (heif_error e = api_.heif_context_read_from_reader(context.get(), &kReader, &input_, nullptr); e.code != heif_error_Ok) {
        return failure(e, true);
    }
    heif_image_handle* primary = nullptr;
    if (heif_error e = api_.heif_context_get_primary_image_handle(context.get(), &primary); e.code != heif_error_Ok) return failure(e);
    Owned<heif_image_handle, Deleter> handle(primary, Deleter{&api_});
    // The size after the transforms; checked again on the frame itself, which is what counts.
    if (auto size = checkDimensions(api_.heif_image_handle_get_width(primary), api_.heif_image_handle_get_height(primary), limits, kName);
        !size.ok()) {
        return size;
    }
    const bool alpha = api_.heif_image_handle_has_alpha_channel(primary) != 0;
    const bool grey = items.primaryIsGrey && !alpha;  // grey with alpha goes through libheif's RGBA
    Owned<heif_decoding_options, Deleter> options(api_.heif_decoding_options_alloc(), Deleter{&api_});
    if (!options) return failIn(kName, Status::OutOfMemory);
    options->convert_hdr_to_8bit = 1;
    heif_image* decoded = nullptr;
    // libheif 1.15.1 answers "Unsupported color conversion" when asked for a grey picture in its
    // monochrome colour space; as YCbCr without chroma it gives the luma plane as decoded.
    const heif_colorspace space = grey ? heif_colorspace_YCbCr : heif_colorspace_RGB;
    const heif_chroma chroma = grey ? heif_chroma_monochrome : alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB;
    if (heif_error e = api_.heif_decode_image(primary, &decoded, space, chroma, options.get()); e.code != heif_error_Ok) {
        return failure(e);
    }
    Owned<heif_image, Deleter> image(decoded, Deleter{&api_});
    bool limitedRange = false;
    const auto transform = ColourTransform::make(colourOf(*primary, limits, limitedRange), Samples::Bgr);
    return decodeInSrgb(sink, transform.get(), [&](RowSink& srgb) {
        if (grey) return emitGreyImage(*image, limitedRange, srgb, limits);
        return emit(*image, alpha, api_.heif_image_handle_is_premultiplied_alpha(primary) != 0, srgb, limits);
    });
}

}  // namespace

Outcome decodeHeif(ByteSource& source, RowSink& sink, const Limits& limits) {
    const auto& library = loadCodec<Heif>(TREVANIC_HEIF_SONAME, kName, [](CodecLibrary& lib, Heif& api) {
        HEIF_FUNCTIONS(TREVANIC_CODEC_BIND)
        api.started = api.heif_init && api.heif_init(nullptr).code == heif_error_Ok;
    });
    if (!library.ok()) return library.failure();
    HeifReader reader(*library.value(), source);
    return reader.decode(sink, limits);
}

}  // namespace imaging
