// JPEG through libjpeg(-turbo): rows are decoded one at a time straight into the sink as BGR, so a
// baseline image never exists whole in memory; a progressive one costs libjpeg its coefficients only.
// An ICC profile (APP2 markers) makes the rows sRGB, CMYK ones through the profile's own inks.

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "imaging/Bytes.h"
#include "imaging/Colour.h"
#include "imaging/Decoders.h"
#include "imaging/Exif.h"
#include "imaging/Orientation.h"

namespace imaging {

namespace {

constexpr std::size_t kInputBufferSize = 64 * 1024;

// Everything libjpeg touches: plain C structs only, so that a longjmp out of libjpeg skips no destructor.
struct JpegState {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    jpeg_source_mgr input{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    ByteSource* source = nullptr;
    std::uint8_t* buffer = nullptr;
    int maxScans = 0;
    Status failure = Status::Corrupt;
    char message[JMSG_LENGTH_MAX + 32]{};
    bool created = false;
};

JpegState& stateOf(j_common_ptr cinfo) { return *static_cast<JpegState*>(cinfo->client_data); }

[[noreturn]] void failWith(JpegState& s, Status status, const char* message) {
    s.failure = status;
    std::snprintf(s.message, sizeof s.message, "%s", message);
    std::longjmp(s.jump, 1);
}

[[noreturn]] void onError(j_common_ptr cinfo) {
    JpegState& s = stateOf(cinfo);
    switch (cinfo->err->msg_code) {
        case JERR_OUT_OF_MEMORY:
        case JERR_NO_BACKING_STORE:  // libjpeg's way of saying the memory budget is spent
            s.failure = Status::TooLarge;
            std::snprintf(s.message, sizeof s.message, "JPEG image needs more memory than the %ld MiB limit",
                          cinfo->mem->max_memory_to_use >> 20);
            break;
        case JERR_BAD_PRECISION:
        case JERR_NOT_COMPILED:
        case JERR_CONVERSION_NOTIMPL: {
            char text[JMSG_LENGTH_MAX];
            (*cinfo->err->format_message)(cinfo, text);
            s.failure = Status::Unsupported;
            std::snprintf(s.message, sizeof s.message, "JPEG variant not supported: %s", text);
            break;
        }
        default: {
            char text[JMSG_LENGTH_MAX];
            (*cinfo->err->format_message)(cinfo, text);
            s.failure = Status::Corrupt;
            std::snprintf(s.message, sizeof s.message, "JPEG data: %s", text);
        }
    }
    std::longjmp(s.jump, 1);
}

// Warnings (stray bytes before a marker and the like) are common in real files and harmless.
void onMessage(j_common_ptr, int) {}

void onProgress(j_common_ptr cinfo) {
    JpegState& s = stateOf(cinfo);
    if (s.cinfo.input_scan_number > s.maxScans) {
        // Only trivially destructible locals here: the longjmp below skips destructors.
        s.failure = Status::TooLarge;
        std::snprintf(s.message, sizeof s.message, "progressive JPEG has more than %d scans", s.maxScans);
        std::longjmp(s.jump, 1);
    }
}

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr cinfo) {
    JpegState& s = stateOf(reinterpret_cast<j_common_ptr>(cinfo));
    const std::size_t got = s.source->read(s.buffer, kInputBufferSize);
    if (got == 0) {
        if (s.source->failed()) failWith(s, Status::CannotOpen, "cannot read the JPEG file");
        failWith(s, Status::Truncated, "truncated JPEG data");
    }
    s.input.next_input_byte = s.buffer;
    s.input.bytes_in_buffer = got;
    return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count) {
    JpegState& s = stateOf(reinterpret_cast<j_common_ptr>(cinfo));
    if (count <= 0) return;
    const auto skip = static_cast<std::uint64_t>(count);
    if (skip <= s.input.bytes_in_buffer) {
        s.input.next_input_byte += skip;
        s.input.bytes_in_buffer -= skip;
        return;
    }
    const std::uint64_t target = s.source->tell() + (skip - s.input.bytes_in_buffer);
    s.input.bytes_in_buffer = 0;
    if (!s.source->seek(target)) failWith(s, Status::Truncated, "truncated JPEG data");
}

// Each guarded step holds the only setjmp for its libjpeg calls; a false return leaves the reason in `s`.
bool readHeader(JpegState& s, const Limits& limits) {
    if (setjmp(s.jump)) return false;
    s.cinfo.err = jpeg_std_error(&s.errors);
    s.errors.error_exit = onError;
    s.errors.emit_message = onMessage;
    s.cinfo.client_data = &s;
    jpeg_create_decompress(&s.cinfo);
    s.created = true;
    s.cinfo.mem->max_memory_to_use = static_cast<long>(limits.maxLibraryAlloc);
    s.input.init_source = initSource;
    s.input.fill_input_buffer = fillInput;
    s.input.skip_input_data = skipInput;
    s.input.resync_to_restart = jpeg_resync_to_restart;
    s.input.term_source = termSource;
    s.cinfo.src = &s.input;
    s.progress.progress_monitor = onProgress;
    s.cinfo.progress = &s.progress;
    jpeg_save_markers(&s.cinfo, JPEG_APP0 + 1, 0xFFFF);  // EXIF, for the orientation
    jpeg_save_markers(&s.cinfo, JPEG_APP0 + 2, 0xFFFF);  // the ICC profile, in as many parts as it needs
    jpeg_read_header(&s.cinfo, TRUE);
    return true;
}

// The profile the APP2 markers hold, put together by libjpeg-turbo; empty when there is none or its
// parts do not fit together (the picture is then shown as stored).
bool readIcc(JpegState& s, std::vector<std::uint8_t>& icc) {
    if (setjmp(s.jump)) return false;
    JOCTET* data = nullptr;
    unsigned int length = 0;
    if (jpeg_read_icc_profile(&s.cinfo, &data, &length) && data) icc.assign(data, data + length);
    std::free(data);
    return true;
}

bool startDecompress(JpegState& s, J_COLOR_SPACE out) {
    if (setjmp(s.jump)) return false;
    s.cinfo.out_color_space = out;
    jpeg_start_decompress(&s.cinfo);
    return true;
}

bool readRow(JpegState& s, std::uint8_t* row) {
    if (setjmp(s.jump)) return false;
    JSAMPROW rows[1] = {row};
    return jpeg_read_scanlines(&s.cinfo, rows, 1) == 1;
}

class JpegDecoder {
public:
    explicit JpegDecoder(ByteSource& source) : buffer_(kInputBufferSize) {
        state_.source = &source;
        state_.buffer = buffer_.data();
    }
    ~JpegDecoder() {
        if (state_.created) jpeg_destroy_decompress(&state_.cinfo);
    }
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    Outcome decode(RowSink& sink, const Limits& limits);

private:
    Outcome failure() const { return fail(state_.failure, state_.message); }
    int orientation() const;
    void reduceFor(RowSink& sink, int side, int turn);
    Outcome readRows(RowSink& sink, bool cmyk, const ColourTransform* inks);

    JpegState state_;
    std::vector<std::uint8_t> buffer_;
};

void cmykToBgr(const std::uint8_t* cmyk, std::uint8_t* bgr, int width, bool inverted) {
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        // Adobe's files store the inks inverted: 255 means no ink.
        const unsigned c = inverted ? cmyk[0] : 255u - cmyk[0];
        const unsigned m = inverted ? cmyk[1] : 255u - cmyk[1];
        const unsigned y = inverted ? cmyk[2] : 255u - cmyk[2];
        const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        bgr[0] = overBlack(y, k);
        bgr[1] = overBlack(m, k);
        bgr[2] = overBlack(c, k);
    }
}

Outcome JpegDecoder::decode(RowSink& sink, const Limits& limits) {
    state_.maxScans = limits.maxJpegScans;
    if (!readHeader(state_, limits)) return failure();
    jpeg_decompress_struct& cinfo = state_.cinfo;
    if (auto size = checkDimensions(cinfo.image_width, cinfo.image_height, limits, "JPEG"); !size.ok()) return size;

    J_COLOR_SPACE out = JCS_EXT_BGR;
    bool cmyk = false;
    switch (cinfo.jpeg_color_space) {
        case JCS_GRAYSCALE:
        case JCS_YCbCr:
        case JCS_RGB: break;
        case JCS_CMYK:
        case JCS_YCCK:
            out = JCS_CMYK;
            cmyk = true;
            break;
        default: return fail(Status::Unsupported, "JPEG colour space is not supported");
    }
    ColourTag colour;
    if (!readIcc(state_, colour.icc)) return failure();
    // CMYK rows go through the profile's inks; the others are made sRGB once they are BGR.
    const auto transform = colour.icc.empty() ? nullptr
                           : ColourTransform::make(colour, !cmyk ? Samples::Bgr : cinfo.saw_Adobe_marker ? Samples::InvertedCmyk : Samples::Cmyk);
    const int turn = orientation();
    if (const int side = sink.reducesTo(); side > 0) reduceFor(sink, side, turn);
    if (!startDecompress(state_, out)) return failure();
    return decodeUpright(sink, turn, limits, [&](RowSink& upright) {
        if (cmyk) return readRows(upright, true, transform.get());
        return decodeInSrgb(upright, transform.get(), [&](RowSink& srgb) { return readRows(srgb, false, nullptr); });
    });
}

// libjpeg decodes at 1/8 to 8/8 of the size for a fraction of the work (a 12-megapixel photo at
// 1/8 skips nearly all of its inverse DCT): the smallest scale whose longer side still reaches `side`.
void JpegDecoder::reduceFor(RowSink& sink, int side, int turn) {
    jpeg_decompress_struct& cinfo = state_.cinfo;
    const auto width = static_cast<int>(cinfo.image_width), height = static_cast<int>(cinfo.image_height);
    const std::int64_t longer = std::max(width, height);
    unsigned eighths = 1;
    while (eighths < 8 && longer * eighths < std::int64_t{side} * 8) ++eighths;
    cinfo.scale_num = eighths;
    cinfo.scale_denom = 8;
    if (swapsSides(turn)) sink.pictureSize(height, width);
    else sink.pictureSize(width, height);
}

// The first EXIF block decides; any other APP1 (XMP) is passed over.
int JpegDecoder::orientation() const {
    static constexpr char kExif[] = "Exif";
    for (jpeg_saved_marker_ptr m = state_.cinfo.marker_list; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 1 || m->data_length < sizeof kExif || std::memcmp(m->data, kExif, sizeof kExif) != 0) {
            continue;
        }
        return exifOrientation({m->data, m->data_length});
    }
    return 1;
}

Outcome JpegDecoder::readRows(RowSink& sink, bool cmyk, const ColourTransform* inks) {
    const jpeg_decompress_struct& cinfo = state_.cinfo;
    const int width = static_cast<int>(cinfo.output_width);
    const int height = static_cast<int>(cinfo.output_height);
    std::vector<std::uint8_t> inkRow(cmyk ? static_cast<std::size_t>(width) * 4 : 0);
    if (auto began = sink.begin(width, height); !began.ok()) return began;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = sink.row(y);
        if (!row) return sink.error();
        if (!readRow(state_, cmyk ? inkRow.data() : row)) {
            return state_.message[0] ? failure() : fail(Status::Truncated, "truncated JPEG data");
        }
        if (inks) {
            inks->convert(inkRow.data(), row, static_cast<std::size_t>(width));
        } else if (cmyk) {
            cmykToBgr(inkRow.data(), row, width, cinfo.saw_Adobe_marker);
        }
    }
    return {};
}

}  // namespace

Outcome decodeJpeg(ByteSource& source, RowSink& sink, const Limits& limits) {
    JpegDecoder decoder(source);
    return decoder.decode(sink, limits);
}

}  // namespace imaging
