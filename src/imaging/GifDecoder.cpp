// GIF through giflib: the first frame only, placed on the logical screen; transparent pixels and
// the screen outside the frame are black. A file without any colour table gets a grey ramp.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gif_lib.h>

#include "imaging/Decoders.h"

namespace imaging {

namespace {

struct GifInput {
    ByteSource* source;
    bool shortRead = false;  // giflib reports running out of data as whatever it was reading
    std::uint8_t lastByte = 0;  // after the image descriptor: the LZW code size, which giflib keeps to itself
};

int onRead(GifFileType* gif, GifByteType* data, int length) {
    auto* input = static_cast<GifInput*>(gif->UserData);
    const std::size_t wanted = static_cast<std::size_t>(std::max(length, 0));
    const std::size_t got = input->source->read(data, wanted);
    if (got < wanted) input->shortRead = true;
    if (got > 0) input->lastByte = data[got - 1];
    return static_cast<int>(got);
}

Outcome gifFailure(int error) {
    switch (error) {
        case D_GIF_ERR_READ_FAILED:
        case D_GIF_ERR_EOF_TOO_SOON: return fail(Status::Truncated, "truncated GIF data");
        case D_GIF_ERR_NOT_ENOUGH_MEM: return failIn("GIF", Status::OutOfMemory);
        case D_GIF_ERR_NOT_GIF_FILE: return fail(Status::Corrupt, "the file is not a GIF image");
        default: {
            const char* text = GifErrorString(error);
            return fail(Status::Corrupt, std::string("GIF data: ") + (text ? text : "damaged"));
        }
    }
}

class GifDecoder {
public:
    explicit GifDecoder(ByteSource& source) : input_{&source} {}
    ~GifDecoder() {
        int error = 0;
        if (gif_) DGifCloseFile(gif_, &error);
    }
    GifDecoder(const GifDecoder&) = delete;
    GifDecoder& operator=(const GifDecoder&) = delete;

    Outcome decode(RowSink& sink, const Limits& limits);

private:
    Outcome failure() const { return input_.shortRead ? gifFailure(D_GIF_ERR_READ_FAILED) : gifFailure(gif_->Error); }
    Outcome findFirstFrame();
    Outcome readScreenFlags();

    GifInput input_;
    std::uint8_t screenFlags_ = 0;
    GifFileType* gif_ = nullptr;
    int transparent_ = -1;
};

// Reads records up to the first image, noting the transparent colour of its graphic control block.
Outcome GifDecoder::findFirstFrame() {
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif_, &type) == GIF_ERROR) return failure();
        if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif_) != GIF_ERROR) return {};
            // giflib refuses a code size above 8 as a failed read; say what it is.
            if (!input_.shortRead && gif_->Error == D_GIF_ERR_READ_FAILED && input_.lastByte > 8) {
                return fail(Status::Corrupt, "GIF image data starts with an LZW code size of " +
                                                 std::to_string(input_.lastByte) + " bits; at most 8 are possible");
            }
            return failure();
        }
        if (type == TERMINATE_RECORD_TYPE) return fail(Status::Corrupt, "GIF file holds no image");
        if (type != EXTENSION_RECORD_TYPE) return fail(Status::Corrupt, "GIF data: unknown record");
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif_, &code, &block) == GIF_ERROR) return failure();
        while (block) {
            if (code == GRAPHICS_EXT_FUNC_CODE && block[0] >= 4) transparent_ = (block[1] & 1) ? block[4] : -1;
            if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR) return failure();
        }
    }
}

// The screen descriptor's flags, which size the default palette even when they announce no table.
Outcome GifDecoder::readScreenFlags() {
    ByteSource& source = *input_.source;
    if (!source.seek(10) || !source.readExact(&screenFlags_, 1)) return gifFailure(D_GIF_ERR_EOF_TOO_SOON);
    if (!source.seek(0)) return gifFailure(D_GIF_ERR_READ_FAILED);
    return {};
}

// Without any colour table, browsers show a grey ramp as long as the table the screen descriptor
// sizes: black and white for one bit.
void defaultColours(std::uint8_t (&colours)[256][4], int count) {
    for (int i = 0; i < count; ++i) {
        const auto grey = static_cast<std::uint8_t>(i * 255 / (count - 1));
        colours[i][0] = colours[i][1] = colours[i][2] = grey;
    }
}

Outcome GifDecoder::decode(RowSink& sink, const Limits& limits) {
    if (auto flags = readScreenFlags(); !flags.ok()) return flags;
    int error = 0;
    gif_ = DGifOpen(&input_, onRead, &error);
    if (!gif_) return gifFailure(input_.shortRead ? D_GIF_ERR_READ_FAILED : error);
    if (auto found = findFirstFrame(); !found.ok()) return found;

    const GifImageDesc& frame = gif_->Image;
    const std::int64_t left = frame.Left, top = frame.Top, fw = frame.Width, fh = frame.Height;
    if (auto size = checkDimensions(fw, fh, limits, "GIF"); !size.ok()) return size;
    // A first frame larger than the screen it claims to sit on widens the picture, as viewers do.
    const std::int64_t width = std::max<std::int64_t>(gif_->SWidth, left + fw);
    const std::int64_t height = std::max<std::int64_t>(gif_->SHeight, top + fh);
    if (auto size = checkDimensions(width, height, limits, "GIF"); !size.ok()) return size;
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif_->SColorMap;

    const auto frameW = static_cast<std::size_t>(fw);
    // Interlaced rows come out of order, so those frames are gathered first (one byte a pixel).
    std::vector<GifByteType> indices(frame.Interlace ? frameW * static_cast<std::size_t>(fh) : frameW);
    if (frame.Interlace) {
        static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (std::int64_t y = kStart[pass]; y < fh; y += kStep[pass]) {
                if (DGifGetLine(gif_, &indices[static_cast<std::size_t>(y) * frameW], static_cast<int>(fw)) == GIF_ERROR) {
                    return failure();
                }
            }
        }
    }
    // Every index to its colour; transparent and stray indices show black. Four bytes a colour,
    // so that each pixel is one store (it overlaps the next pixel, which overwrites it).
    std::uint8_t colours[256][4]{};
    if (map && map->Colors) {
        for (int i = 0; i < std::min(map->ColorCount, 256); ++i) {
            colours[i][0] = map->Colors[i].Blue;
            colours[i][1] = map->Colors[i].Green;
            colours[i][2] = map->Colors[i].Red;
        }
    } else {
        defaultColours(colours, 2 << (screenFlags_ & 7));
    }
    if (transparent_ >= 0) std::fill_n(colours[transparent_], 4, 0);
    if (auto began = sink.begin(static_cast<int>(width), static_cast<int>(height)); !began.ok()) return began;
    for (std::int64_t y = 0; y < height; ++y) {
        std::uint8_t* out = sink.row(static_cast<int>(y));
        if (!out) return sink.error();
        if (y < top || y >= top + fh) continue;  // the screen around the frame stays black
        GifByteType* line = indices.data();
        if (frame.Interlace) {
            line += static_cast<std::size_t>(y - top) * frameW;
        } else if (DGifGetLine(gif_, line, static_cast<int>(fw)) == GIF_ERROR) {
            return failure();
        }
        std::uint8_t* o = out + static_cast<std::size_t>(left) * 3;
        for (std::size_t x = 0; x + 1 < frameW; ++x, o += 3) std::memcpy(o, colours[line[x]], 4);
        std::memcpy(o, colours[line[frameW - 1]], 3);  // the last pixel must not spill past the row
    }
    return {};
}

}  // namespace

Outcome decodeGif(ByteSource& source, RowSink& sink, const Limits& limits) {
    GifDecoder decoder(source);
    return decoder.decode(sink, limits);
}

}  // namespace imaging
