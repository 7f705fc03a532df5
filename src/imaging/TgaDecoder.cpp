// Truevision TGA: colour-mapped (1, 9), true-colour (2, 10) and grey (3, 11) images, raw or
// run-length encoded, at 8, 15, 16, 24 and 32 bits (grey at 8, or 16 with alpha), stored from the
// bottom or from the top.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/Bytes.h"
#include "imaging/Decoders.h"

namespace imaging {

namespace {

// The header as plain numbers. decodeTga fills it by position, so the order of these fields has to
// match the list there.
struct TgaHeader {
    int idLength = 0;
    int mapType = 0;
    int imageType = 0;
    int mapFirst = 0;
    int mapLength = 0;
    int mapBits = 0;
    int width = 0;
    int height = 0;
    int bits = 0;
    int descriptor = 0;

    bool rle() const { return imageType >= 9; }
    int kind() const { return imageType & 7; }  // 1 colour-mapped, 2 true colour, 3 grey
    bool topDown() const { return (descriptor & 0x20) != 0; }
    bool rightToLeft() const { return (descriptor & 0x10) != 0; }
    // The low four descriptor bits count the alpha bits of a pixel. When they are zero the last
    // byte is not taken as opacity, so a 32-bit picture keeps its colours whatever that byte
    // holds.
    bool alpha() const { return (bits == 32 || (kind() == 3 && bits == 16)) && (descriptor & 0x0F) != 0; }
};

Outcome truncated() { return fail(Status::Truncated, "truncated TGA data"); }

// Settles type and depth before any pixel is read. Later code leans on this: toBgr has no case for
// other depths, and a pixel of at most 32 bits fits the four bytes of value_. The entry size of a
// map in a true-colour or grey file is not checked, because readColourMap steps over that map.
Outcome validate(const TgaHeader& h) {
    const bool typeKnown = (h.imageType >= 1 && h.imageType <= 3) || (h.imageType >= 9 && h.imageType <= 11);
    if (h.mapType > 1 || !typeKnown) return fail(Status::Corrupt, "the file is not a TGA image");
    const int b = h.bits;
    switch (h.kind()) {
        case 1:
            if (h.mapType != 1 || (b != 8 && b != 16)) return fail(Status::Corrupt, "TGA colour map is missing or has a bad index size");
            if (h.mapBits != 15 && h.mapBits != 16 && h.mapBits != 24 && h.mapBits != 32) {
                return fail(Status::Unsupported, "TGA colour map entries of " + std::to_string(h.mapBits) + " bits are not supported");
            }
            break;
        case 2:
            if (b != 15 && b != 16 && b != 24 && b != 32) {
                return fail(Status::Unsupported, "TGA with " + std::to_string(b) + " bits per pixel is not supported");
            }
            break;
        default:
            if (b != 8 && b != 16) {
                return fail(Status::Unsupported, "grey TGA with " + std::to_string(b) + " bits per pixel is not supported");
            }
    }
    return {};
}

// One stored pixel of `bytes` bytes to blue, green, red.
void toBgr(const std::uint8_t* p, int bits, bool alpha, std::uint8_t* out) {
    switch (bits) {
        case 15:
        case 16: {
            const unsigned v = le16(p);
            out[0] = scaleTo8(v & 31, 5);
            out[1] = scaleTo8((v >> 5) & 31, 5);
            out[2] = scaleTo8((v >> 10) & 31, 5);
            break;
        }
        case 24: std::memcpy(out, p, 3); break;
        case 32:
            if (alpha) {
                for (int i = 0; i < 3; ++i) out[i] = overBlack(p[i], p[3]);
            } else {
                std::memcpy(out, p, 3);
            }
            break;
    }
}

// Fills one stored row from raw data or packets, then has convertRow turn it into blue, green, red
// in the sink's row. The packet fields live here and not in readRleRow, because a packet may be
// half used when a row ends.
class TgaDecoder {
public:
    TgaDecoder(ByteSource& source, const TgaHeader& header) : source_(source), h_(header) {}

    Outcome decode(RowSink& sink) {
        if (auto map = readColourMap(); !map.ok()) return map;
        const std::size_t pixelBytes = static_cast<std::size_t>((h_.bits + 7) / 8);
        if (!h_.rle()) {
            // The product is taken in 64 bits, since 65535 by 65535 pixels of 4 bytes overflow 32.
            // Run-length data has no size known in advance, so a shortage there shows up while
            // packets are read.
            const std::uint64_t needed = pixelBytes * static_cast<std::uint64_t>(h_.width) * static_cast<std::uint64_t>(h_.height);
            if (needed > source_.remaining()) return truncated();  // checked before anything is allocated
        }
        if (auto began = sink.begin(h_.width, h_.height); !began.ok()) return began;
        std::vector<std::uint8_t> stored(pixelBytes * static_cast<std::size_t>(h_.width));
        for (int i = 0; i < h_.height; ++i) {
            if (auto read = h_.rle() ? readRleRow(stored, pixelBytes) : readRawRow(stored); !read.ok()) return read;
            // Rows are stored from the bottom unless the descriptor says otherwise: in a picture
            // of 4 rows the first one read goes to row 3, so the sink is then asked for rows in
            // descending order.
            std::uint8_t* out = sink.row(h_.topDown() ? i : h_.height - 1 - i);
            if (!out) return sink.error();
            if (auto converted = convertRow(stored.data(), pixelBytes, out); !converted.ok()) return converted;
        }
        // The last packet must end with the last pixel. A remainder means that its count and the
        // image size disagree.
        if (packetLeft_ > 0) return fail(Status::Corrupt, "TGA run runs past the end of the image");
        return {};
    }

private:
    Outcome readColourMap() {
        if (!source_.seek(18 + static_cast<std::uint64_t>(h_.idLength))) return truncated();
        if (h_.mapType == 0) return {};
        const std::size_t entryBytes = static_cast<std::size_t>((h_.mapBits + 7) / 8);
        std::vector<std::uint8_t> raw(entryBytes * static_cast<std::size_t>(h_.mapLength));
        if (!source_.readExact(raw.data(), raw.size())) return truncated();
        if (h_.kind() != 1) return {};  // a map in a true-colour file is only skipped
        map_.resize(static_cast<std::size_t>(h_.mapLength) * 3);
        const bool alpha = h_.mapBits == 32;
        for (int i = 0; i < h_.mapLength; ++i) {
            toBgr(&raw[static_cast<std::size_t>(i) * entryBytes], h_.mapBits, alpha, &map_[static_cast<std::size_t>(i) * 3]);
        }
        return {};
    }

    Outcome readRawRow(std::vector<std::uint8_t>& stored) {
        return source_.readExact(stored.data(), stored.size()) ? Outcome{} : truncated();
    }

    // Packets may run on from one row into the next, as many writers produce them.
    Outcome readRleRow(std::vector<std::uint8_t>& stored, std::size_t pixelBytes) {
        for (int x = 0; x < h_.width;) {
            if (packetLeft_ == 0) {
                std::uint8_t head;
                if (!source_.readExact(&head, 1)) return truncated();
                repeat_ = (head & 0x80) != 0;
                // The low seven bits hold the count less one: 0x85 is one value repeated 6 times,
                // 0x05 is 6 pixels stored in full.
                packetLeft_ = (head & 0x7F) + 1;
                if (repeat_ && !source_.readExact(value_, pixelBytes)) return truncated();
            }
            // Takes no more than the row has room for. With 6 pixels left in the packet and 4 in
            // the row, the other 2 open the next row before a new head byte is read.
            const int n = std::min(packetLeft_, h_.width - x);
            std::uint8_t* out = stored.data() + static_cast<std::size_t>(x) * pixelBytes;
            if (repeat_) {
                for (int i = 0; i < n; ++i) std::memcpy(out + static_cast<std::size_t>(i) * pixelBytes, value_, pixelBytes);
            } else if (!source_.readExact(out, static_cast<std::size_t>(n) * pixelBytes)) {
                return truncated();
            }
            packetLeft_ -= n;
            x += n;
        }
        return {};
    }

    Outcome convertRow(const std::uint8_t* stored, std::size_t pixelBytes, std::uint8_t* out) {
        const int w = h_.width;
        for (int x = 0; x < w; ++x) {
            // Mirrors the source and not the output: in a row of 4 stored from the right, x 0
            // takes stored pixel 3.
            const std::uint8_t* p = stored + static_cast<std::size_t>(h_.rightToLeft() ? w - 1 - x : x) * pixelBytes;
            std::uint8_t* o = out + 3 * x;
            if (h_.kind() == 1) {
                // The map holds entries from mapFirst on: with mapFirst 16, a stored 18 is entry
                // 2. The range check keeps the copy below inside map_, and with an empty map it
                // refuses every index.
                const int index = (pixelBytes == 2 ? le16(p) : p[0]) - h_.mapFirst;
                if (index < 0 || index >= h_.mapLength) {
                    return fail(Status::Corrupt, "TGA colour index " + std::to_string(index + h_.mapFirst) +
                                                     " lies outside the colour map");
                }
                std::memcpy(o, &map_[static_cast<std::size_t>(index) * 3], 3);
            } else if (h_.kind() == 3) {
                // Grey, then at 16 bits its opacity.
                o[0] = o[1] = o[2] = h_.alpha() ? overBlack(p[0], p[1]) : p[0];
            } else {
                toBgr(p, h_.bits, h_.alpha(), o);
            }
        }
        return {};
    }

    ByteSource& source_;
    // Refers to the caller's header, which must outlive the decoder; decodeTga keeps both on its
    // stack.
    const TgaHeader& h_;
    std::vector<std::uint8_t> map_;
    int packetLeft_ = 0;
    bool repeat_ = false;
    std::uint8_t value_[4]{};
};

}  // namespace

Outcome decodeTga(ByteSource& source, RowSink& sink, const Limits& limits) {
    std::uint8_t b[18];
    if (!source.readExact(b, sizeof b)) return truncated();
    TgaHeader h{b[0], b[1], b[2], le16(b + 3), le16(b + 5), b[7], le16(b + 12), le16(b + 14), b[16], b[17]};
    if (auto valid = validate(h); !valid.ok()) return valid;
    if (auto size = checkDimensions(h.width, h.height, limits, "TGA"); !size.ok()) return size;
    TgaDecoder decoder(source, h);
    return decoder.decode(sink);
}

}  // namespace imaging
