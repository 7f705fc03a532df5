// ZSoft PCX: 1-bit, 4-bit (four 1-bit planes or one 4-bit plane), 8-bit with the 256-colour palette
// at the end of the file, and 24-bit as three 8-bit planes; run-length encoded or raw.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/Bytes.h"
#include "imaging/Decoders.h"

namespace imaging {

namespace {

Outcome truncated() { return fail(Status::Truncated, "truncated PCX data"); }

struct PcxHeader {
    int version = 0;
    int encoding = 0;
    int bits = 0;    // per plane
    int planes = 0;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;  // per plane
    std::uint8_t palette16[48]{};
};

// Reads the run-length stream through a buffer of its own; a run may continue into the next line,
// as some writers emit it.
class PcxReader {
public:
    PcxReader(ByteSource& source, bool rle) : source_(source), rle_(rle), buffer_(64 * 1024) {}

    // Fills exactly `n` bytes, which decodePcx sets to one row of all planes together. False means
    // the data ended first.
    bool readLine(std::uint8_t* out, std::size_t n) {
        std::size_t i = 0;
        const auto fill = [&] {
            // A run of 63 with 10 bytes of room writes 10 and leaves 53 in runLeft_ for the next
            // call.
            const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(runLeft_), n - i);
            std::memset(out + i, runValue_, count);
            i += count;
            runLeft_ -= static_cast<int>(count);
        };
        fill();  // what a run from the line before still owes
        while (i < n) {
            const int b = next();
            if (b < 0) return false;
            // In run-length data a byte below 0xC0 stands for itself, and a higher one carries a
            // count in its low six bits: 0xC5 0x20 gives five bytes of 0x20. Raw data takes each
            // byte as it is.
            if (!rle_ || b < 0xC0) {
                out[i++] = static_cast<std::uint8_t>(b);
                continue;
            }
            const int value = next();
            if (value < 0) return false;
            // The count is 0 to 63. A zero count writes nothing, and the loop goes on to the next
            // code.
            runLeft_ = b & 0x3F;
            runValue_ = static_cast<std::uint8_t>(value);
            fill();
        }
        return true;
    }

private:
    int next() {
        if (pos_ == len_) [[unlikely]] {
            len_ = source_.read(buffer_.data(), buffer_.size());
            pos_ = 0;
            // Bytes come back as 0 to 255, so -1 cannot be mistaken for one.
            if (len_ == 0) return -1;
        }
        return buffer_[pos_++];
    }

    ByteSource& source_;
    bool rle_;
    std::vector<std::uint8_t> buffer_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    int runLeft_ = 0;
    std::uint8_t runValue_ = 0;
};

Outcome readPalette256(ByteSource& source, std::vector<std::uint8_t>& palette) {
    std::uint8_t tail[769];
    // The palette is the file's last 769 bytes, a marker and 256 colours of 3 bytes. Asking for
    // 128 more keeps it from overlapping the header.
    if (source.size() < 128 + sizeof tail || !source.seek(source.size() - sizeof tail) ||
        !source.readExact(tail, sizeof tail)) {
        return fail(Status::Truncated, "PCX file lacks its 256-colour palette");
    }
    if (tail[0] != 0x0C) return fail(Status::Corrupt, "PCX file lacks its 256-colour palette");
    palette.assign(tail + 1, tail + sizeof tail);
    return {};
}

}  // namespace

Outcome decodePcx(ByteSource& source, RowSink& sink, const Limits& limits) {
    std::uint8_t b[128];
    const std::size_t got = source.read(b, sizeof b);
    // Three bytes are enough to tell a PCX file, so a shorter header that starts correctly is
    // reported as truncated, not as another kind of file.
    if (got < 3 || b[0] != 0x0A || b[2] > 1) return fail(Status::Corrupt, "the file is not a PCX image");
    if (got < sizeof b) return truncated();
    PcxHeader h;
    h.version = b[1];
    h.encoding = b[2];
    h.bits = b[3];
    const int xmin = le16(b + 4), ymin = le16(b + 6), xmax = le16(b + 8), ymax = le16(b + 10);
    std::memcpy(h.palette16, b + 16, 48);
    h.planes = b[65];
    h.bytesPerLine = le16(b + 66);
    if (xmax < xmin || ymax < ymin) return fail(Status::Corrupt, "PCX image has a negative size");
    // Both corners belong to the picture: 0 to 639 is 640 pixels. The check above keeps the result
    // at 1 or more.
    h.width = xmax - xmin + 1;
    h.height = ymax - ymin + 1;
    if (auto size = checkDimensions(h.width, h.height, limits, "PCX"); !size.ok()) return size;

    const bool planar1 = h.bits == 1 && h.planes >= 1 && h.planes <= 4;
    const bool indexed = (h.bits == 4 || h.bits == 8) && h.planes == 1;
    const bool rgb = h.bits == 8 && (h.planes == 3 || h.planes == 4);
    if (!planar1 && !indexed && !rgb) {
        return fail(Status::Unsupported, "PCX with " + std::to_string(h.planes) + " planes of " + std::to_string(h.bits) +
                                             " bits is not supported");
    }
    // Keeps the pixel loop inside each plane: 10 pixels of 1 bit need 2 bytes a line, as 1 byte
    // holds only 8. Longer lines are fine, and their padding is skipped.
    if (static_cast<std::int64_t>(h.bytesPerLine) * 8 < static_cast<std::int64_t>(h.width) * h.bits) {
        return fail(Status::Corrupt, "PCX line length is shorter than the image width");
    }

    std::vector<std::uint8_t> palette(h.palette16, h.palette16 + 48);  // red, green, blue
    if (h.bits == 8 && h.planes == 1) {
        if (auto read = readPalette256(source, palette); !read.ok()) return read;
        // Reading the palette left the source at the end of the file; the pixels start right after
        // the 128-byte header.
        if (!source.seek(128)) return truncated();
    } else if (h.bits == 1 && h.planes == 1 && std::all_of(h.palette16, h.palette16 + 6, [](std::uint8_t v) { return v == 0; })) {
        // Only the first two entries are tested, since one bit can select no others. Left all
        // black, they would hide the picture.
        palette = {0, 0, 0, 255, 255, 255, 0, 0, 0};  // monochrome files often leave the palette empty
    }

    const std::size_t lineBytes = static_cast<std::size_t>(h.bytesPerLine) * static_cast<std::size_t>(h.planes);
    // Raw data has a known length, so a short file fails before the sink is begun. Run-length data
    // shows its end only in readLine.
    if (h.encoding == 0 && lineBytes * static_cast<std::uint64_t>(h.height) > source.remaining()) return truncated();
    if (auto began = sink.begin(h.width, h.height); !began.ok()) return began;
    std::vector<std::uint8_t> line(lineBytes);
    // Made after the seeks, because the reader takes the source from where it stands and buffers
    // ahead.
    PcxReader reader(source, h.encoding == 1);
    for (int y = 0; y < h.height; ++y) {
        if (!reader.readLine(line.data(), line.size())) return truncated();
        std::uint8_t* out = sink.row(y);
        if (!out) return sink.error();
        const std::size_t bpl = static_cast<std::size_t>(h.bytesPerLine);
        for (int x = 0; x < h.width; ++x, out += 3) {
            if (rgb) {
                // A line holds the whole red plane, then green, then blue, while the sink takes
                // blue first. A fourth plane is read with the line but not used.
                out[0] = line[2 * bpl + static_cast<std::size_t>(x)];
                out[1] = line[bpl + static_cast<std::size_t>(x)];
                out[2] = line[static_cast<std::size_t>(x)];
                continue;
            }
            unsigned index = 0;
            if (planar1) {
                for (int p = 0; p < h.planes; ++p) {
                    // The leftmost pixel is the top bit, and plane p supplies bit p of the index.
                    // Pixel 10 is bit 5 of byte 1; set in planes 0 and 2 only, it gives index 5.
                    index |= ((line[static_cast<std::size_t>(p) * bpl + static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1u) << p;
                }
            } else if (h.bits == 4) {
                // The left pixel of each pair is the high half: 0x3A gives 3, then 10.
                index = (line[static_cast<std::size_t>(x / 2)] >> (x % 2 == 0 ? 4 : 0)) & 15u;
            } else {
                index = line[static_cast<std::size_t>(x)];
            }
            // The index always fits its palette: at most 15 for 48 bytes, 255 for 768, and 1 for
            // the monochrome one.
            const std::uint8_t* c = &palette[index * 3];
            out[0] = c[2];
            out[1] = c[1];
            out[2] = c[0];
        }
    }
    return {};
}

}  // namespace imaging
