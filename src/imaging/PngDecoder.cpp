// PNG through libpng: every colour type and depth is turned into 8-bit BGR by libpng's own
// transformations, alpha composited over black. Plain images stream row by row; interlaced ones
// need the whole picture, kept at exactly the bitmap's 3 bytes a pixel. Coded primaries and transfer
// (cICP), or else an ICC profile (iCCP), make the rows sRGB.

#include <csetjmp>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

#include "imaging/Bytes.h"
#include "imaging/Colour.h"
#include "imaging/Decoders.h"

namespace imaging {

namespace {

// libpng's state and the failure it reported; trivially destructible, so a longjmp skips nothing.
struct PngState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ByteSource* source = nullptr;
    Status failure = Status::Corrupt;
    char message[200]{};
};

[[noreturn]] void onError(png_structp png, png_const_charp text) {
    auto& s = *static_cast<PngState*>(png_get_error_ptr(png));
    if (s.failure == Status::Corrupt) std::snprintf(s.message, sizeof s.message, "PNG data: %s", text);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void onRead(png_structp png, png_bytep data, png_size_t length) {
    auto& s = *static_cast<PngState*>(png_get_io_ptr(png));
    if (s.source->read(data, length) != length) {
        s.failure = s.source->failed() ? Status::CannotOpen : Status::Truncated;
        std::snprintf(s.message, sizeof s.message, "%s",
                      s.source->failed() ? "cannot read the PNG file" : "truncated PNG data");
        png_error(png, "read");
    }
}

bool readInfo(PngState& s, const Limits& limits) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_read_fn(s.png, &s, onRead);
    const auto side = static_cast<png_uint_32>(limits.maxSide);
    png_set_user_limits(s.png, side, side);
    png_set_chunk_malloc_max(s.png, limits.maxChunkBytes);
    png_set_chunk_cache_max(s.png, 1000);
    // Text and the like would be inflated and kept for nothing (a few KiB of zTXt can claim megabytes
    // each): only the chunks that shape the pixels or name their colours are read. libpng 1.6.39
    // does not know cICP, which is kept as an unknown chunk.
    static constexpr png_byte kSkipped[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iTXt\0oFFs\0pCAL\0pHYs\0"
                                           "sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
    static constexpr png_byte kCodedColour[] = "cICP";
    png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, kSkipped, static_cast<int>(sizeof kSkipped / 5));
    png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_ALWAYS, kCodedColour, 1);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Let mutated files get past the checksums to the code behind them.
    png_set_crc_action(s.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(s.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
#endif
    png_read_info(s.png, s.info);
    return true;
}

bool setTransforms(PngState& s, int& passes) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    const int colorType = png_get_color_type(s.png, s.info);
    png_set_expand(s.png);  // palette to RGB, small grays to 8 bits, tRNS to alpha
    png_set_scale_16(s.png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(s.png);
    if ((colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(s.png, s.info, PNG_INFO_tRNS) != 0) {
        // Composite the stored values as they are, like every other format here: with the file's gamma
        // in play libpng would blend in linear light and brighten every translucent pixel.
        png_set_gamma(s.png, 1.0, 1.0);
        png_color_16 black{};
        png_set_background(s.png, &black, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    }
    png_set_bgr(s.png);
    passes = png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    return true;
}

bool readRow(PngState& s, std::uint8_t* row) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_read_row(s.png, row, nullptr);
    return true;
}

// What the chunks before the pixels say of their colours: cICP wins over iCCP, as the PNG
// standard's third edition has it.
ColourTag colourOf(png_structp png, png_infop info) {
    ColourTag tag;
    png_unknown_chunkp chunks = nullptr;
    const int count = png_get_unknown_chunks(png, info, &chunks);
    for (int i = 0; i < count; ++i) {
        if (std::memcmp(chunks[i].name, "cICP", 4) == 0 && chunks[i].size == 4) {
            tag.primaries = chunks[i].data[0];
            tag.transfer = chunks[i].data[1];
            return tag;
        }
    }
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    if (png_get_iCCP(png, info, &name, &compression, &profile, &length) != 0 && profile) tag.icc.assign(profile, profile + length);
    return tag;
}

class PngDecoder {
public:
    explicit PngDecoder(ByteSource& source) { state_.source = &source; }
    ~PngDecoder() { png_destroy_read_struct(&state_.png, &state_.info, nullptr); }
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    Outcome decode(RowSink& sink, const Limits& limits);

private:
    Outcome failure() const { return fail(state_.failure, state_.message); }
    Outcome readRows(RowSink& sink, int width, int height, int passes);

    PngState state_;
};

// The header's size, checked here so that "too large" carries the size, before libpng's own user limit.
Outcome checkHeader(ByteSource& source, const Limits& limits) {
    std::uint8_t head[24];
    if (source.readExact(head, sizeof head) && std::memcmp(head + 12, "IHDR", 4) == 0) {
        if (auto size = checkDimensions(be32(head + 16), be32(head + 20), limits, "PNG"); !size.ok()) return size;
    }
    source.seek(0);
    return {};
}

Outcome PngDecoder::decode(RowSink& sink, const Limits& limits) {
    if (auto header = checkHeader(*state_.source, limits); !header.ok()) return header;
    state_.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state_, onError, onWarning);
    if (state_.png) state_.info = png_create_info_struct(state_.png);
    if (!state_.png || !state_.info) return fail(Status::OutOfMemory, "cannot start the PNG decoder");
    if (!readInfo(state_, limits)) return failure();

    const auto width = static_cast<std::int64_t>(png_get_image_width(state_.png, state_.info));
    const auto height = static_cast<std::int64_t>(png_get_image_height(state_.png, state_.info));
    if (auto size = checkDimensions(width, height, limits, "PNG"); !size.ok()) return size;
    int passes = 1;
    if (!setTransforms(state_, passes)) return failure();
    if (png_get_rowbytes(state_.png, state_.info) != static_cast<std::size_t>(width) * 3) {
        return fail(Status::Unsupported, "PNG pixel layout is not supported");
    }

    const auto transform = ColourTransform::make(colourOf(state_.png, state_.info), Samples::Bgr);
    return decodeInSrgb(sink, transform.get(), [&](RowSink& srgb) {
        return readRows(srgb, static_cast<int>(width), static_cast<int>(height), passes);
    });
}

Outcome PngDecoder::readRows(RowSink& sink, int w, int h, int passes) {
    if (auto began = sink.begin(w, h); !began.ok()) return began;
    if (passes == 1) {
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = sink.row(y);
            if (!row) return sink.error();
            if (!readRow(state_, row)) return failure();
        }
        return {};
    }
    // Each pass refines rows already holding the earlier passes' pixels, so all rows must stay.
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 3;
    std::vector<std::uint8_t> picture(rowBytes * static_cast<std::size_t>(h));
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < h; ++y) {
            if (!readRow(state_, picture.data() + rowBytes * static_cast<std::size_t>(y))) return failure();
        }
    }
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = sink.row(y);
        if (!row) return sink.error();
        std::copy_n(picture.data() + rowBytes * static_cast<std::size_t>(y), rowBytes, row);
    }
    return {};
}

}  // namespace

Outcome decodePng(ByteSource& source, RowSink& sink, const Limits& limits) {
    PngDecoder decoder(source);
    return decoder.decode(sink, limits);
}

}  // namespace imaging
