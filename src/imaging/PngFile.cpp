/*
 * Turns an in-memory picture into PNG bytes through libpng, and gets text chunks back out of PNG
 * bytes by walking the chunk frames by hand, with zlib for compressed text. For writing, encodePng
 * builds the arrays libpng needs, then writeAll makes the encoding calls under a single setjmp
 * while onWrite appends the output to the string PngWriteState points at. For reading, readPngText
 * steps from frame to frame and chunkText extracts the text; a damaged text is skipped, while a
 * frame that overruns the input ends the walk.
 */
#include "imaging/PngFile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>
#include <zlib.h>

namespace imaging {

namespace {

// A chunk's text inflated beyond this is not a thumbnail's key.
constexpr std::size_t kMaxInflatedText = 64 * 1024;

// libpng's state while writing; trivially destructible, so a longjmp skips nothing.
struct PngWriteState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string* out = nullptr;
    char message[200]{};
};

[[noreturn]] void onWriteError(png_structp png, png_const_charp text) {
    // libpng requires that this handler not return. The message is stored in the state, cut to fit
    // its buffer, before the jump back into writeAll, so encodePng can still report it.
    auto& s = *static_cast<PngWriteState*>(png_get_error_ptr(png));
    std::snprintf(s.message, sizeof s.message, "cannot encode the PNG: %s", text);
    png_longjmp(png, 1);
}

void onWriteWarning(png_structp, png_const_charp) {}

void onWrite(png_structp png, png_bytep data, png_size_t length) {
    auto& s = *static_cast<PngWriteState*>(png_get_io_ptr(png));
    s.out->append(reinterpret_cast<const char*>(data), length);
}

void onFlush(png_structp) {}

// The one setjmp of the writer; `rows` and `text` are owned by the caller.
bool writeAll(PngWriteState& s, const Image& image, png_bytepp rows, png_textp text, int textCount) {
    // setjmp gives 0 on the direct call and 1 after onWriteError jumps, so a libpng error in the
    // calls below becomes a false return. Keep locals with destructors out of this function.
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_write_fn(s.png, &s, onWrite, onFlush);
    png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Text set before png_write_info is written ahead of the pixel data.
    if (textCount > 0) png_set_text(s.png, s.info, text, textCount);
    png_write_info(s.png, s.info);
    png_set_bgr(s.png);  // the rows are held blue first
    png_write_image(s.png, rows);
    png_write_end(s.png, s.info);
    return true;
}

std::uint32_t bigEndian(const std::uint8_t* p) {
    // Widened first because a byte of 0x80 or more, promoted to int, would shift into the sign
    // bit. Bytes 00 00 01 02 give 258.
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Inflates a zlib stream of at most kMaxInflatedText bytes; false when damaged or larger.
bool inflateText(std::span<const std::uint8_t> packed, std::string& text) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    text.assign(kMaxInflatedText, '\0');
    z.next_in = const_cast<Bytef*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(text.data());
    z.avail_out = static_cast<uInt>(text.size());
    // One call has to reach the end of the stream: if the text outgrows the buffer, inflate stops
    // without Z_STREAM_END and the result is false.
    const int result = inflate(&z, Z_FINISH);
    text.resize(z.total_out);
    inflateEnd(&z);
    return result == Z_STREAM_END;
}

// The text of one text chunk whose keyword ends at `nul`; false when it is damaged.
bool chunkText(std::string_view type, std::span<const std::uint8_t> data, std::size_t nul, std::string& text) {
    const std::span<const std::uint8_t> rest = data.subspan(nul + 1);
    const auto plain = [&](std::span<const std::uint8_t> bytes) {
        text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return true;
    };
    if (type == "tEXt") return plain(rest);
    if (type == "zTXt") return !rest.empty() && rest[0] == 0 && inflateText(rest.subspan(1), text);
    // iTXt: a compression flag and method, then a language tag and a translated keyword, each ended by NUL.
    if (rest.size() < 2) return false;
    const bool packed = rest[0] != 0;
    std::span<const std::uint8_t> tail = rest.subspan(2);
    // Each pass drops one field and its NUL, so "en", NUL, "Titel", NUL, "Hi" leaves "Hi".
    for (int field = 0; field < 2; ++field) {
        const auto end = std::find(tail.begin(), tail.end(), std::uint8_t{0});
        if (end == tail.end()) return false;
        tail = tail.subspan(static_cast<std::size_t>(end - tail.begin()) + 1);
    }
    // The method byte matters only when the text is compressed, and 0 is the one method accepted.
    return packed ? rest[1] == 0 && inflateText(tail, text) : plain(tail);
}

}  // namespace

base::Result<std::string, Status> encodePng(const Image& image, const std::vector<PngText>& text) {
    if (image.width <= 0 || image.height <= 0 ||
        image.bgr.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3)
        return fail(Status::WriteFailed, "cannot encode an empty picture as PNG");
    std::string out;
    PngWriteState s;
    s.out = &out;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, onWriteError, onWriteWarning);
    if (!s.png) return fail(Status::OutOfMemory, "cannot start the PNG encoder");
    s.info = png_create_info_struct(s.png);
    // These vectors live here, outside writeAll, so that a longjmp cannot skip their destructors.
    // The text entries borrow the caller's strings, which must stay unchanged until writing ends.
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(image.row(y));
    std::vector<png_text> chunks(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        chunks[i].compression = PNG_TEXT_COMPRESSION_NONE;
        chunks[i].key = const_cast<png_charp>(text[i].first.c_str());
        chunks[i].text = const_cast<png_charp>(text[i].second.c_str());
        chunks[i].text_length = text[i].second.size();
    }
    const bool written =
        s.info && writeAll(s, image, rows.data(), chunks.data(), static_cast<int>(chunks.size()));
    // Reached after success and failure alike; info is null if its creation failed.
    png_destroy_write_struct(&s.png, s.info ? &s.info : nullptr);
    if (!written) return fail(Status::WriteFailed, s.message[0] ? s.message : "cannot encode the PNG");
    return out;
}

std::vector<PngText> readPngText(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<PngText> found;
    if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) return found;
    std::size_t at = sizeof kSignature;
    // A frame costs 12 bytes besides its data: length, type and CRC, four each. `at` never passes
    // the end, so the subtraction cannot wrap.
    while (bytes.size() - at >= 12) {
        const std::uint32_t length = bigEndian(bytes.data() + at);
        // Compared with what remains rather than added to `at`: with 20 bytes left, a length of up
        // to 8 fits.
        if (length > bytes.size() - at - 12) break;
        const std::string_view type(reinterpret_cast<const char*>(bytes.data() + at + 4), 4);
        const std::span<const std::uint8_t> data = bytes.subspan(at + 8, length);
        // Advanced before the `continue`s below, so a skipped chunk still moves the walk on. An
        // IHDR with 13 data bytes takes `at` from 8 to 33.
        at += 12 + std::size_t{length};
        if (type == "IEND") break;
        if (type != "tEXt" && type != "zTXt" && type != "iTXt") continue;
        const auto nul = std::find(data.begin(), data.end(), std::uint8_t{0});
        if (nul == data.end() || nul == data.begin()) continue;
        const auto keyLength = static_cast<std::size_t>(nul - data.begin());
        std::string text;
        if (chunkText(type, data, keyLength, text))
            found.emplace_back(std::string(reinterpret_cast<const char*>(data.data()), keyLength), std::move(text));
    }
    return found;
}

}  // namespace imaging
