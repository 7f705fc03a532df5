/*
 * Turns a device-independent bitmap, from a BMP file or an icon, into blue-green-red rows for a
 * sink. readDibInfo comes first: it reads the header, bit masks and palette, checks them and
 * leaves in DibInfo where the pixels start. decodeDibPixels then relies on those checks and sends
 * the data either through decodeRows or through RleDecoder. Files usually store the bottom row
 * first while sinks number rows from the top, so both paths turn the row number round. Finishing
 * the sink is left to the caller.
 */
#include "imaging/Dib.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "imaging/Bytes.h"

namespace imaging {

namespace {

Outcome truncated() { return fail(Status::Truncated, "truncated BMP data"); }

Outcome badIndex(unsigned index, std::size_t colors) {
    return fail(Status::Corrupt, "BMP palette index " + std::to_string(index) + " lies outside the " +
                                     std::to_string(colors) + "-colour palette");
}

// A channel of a bit-field pixel: where it sits and how wide it is, to stretch it to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // Mask 0x07E0 gives shift 5 and, from 0x3F, 6 bits. A zero mask must return early: it has 32
    // trailing zeros, and shifting a 32-bit value by 32 is undefined. Its bits stay 0, which makes
    // the channel read as 0.
    explicit Channel(std::uint32_t m) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        bits = std::bit_width(m >> shift);  // a mask with gaps counts from its lowest to its highest bit
    }
    unsigned operator()(std::uint32_t pixel) const {
        if (bits == 0) return 0;
        const std::uint32_t v = (pixel & mask) >> shift;
        // Wide channels keep their top 8 bits: a 10-bit 1023 is shifted right by 2 and becomes
        // 255.
        if (bits >= 8) return v >> (bits - 8);
        return scaleTo8(v, static_cast<unsigned>(bits));
    }
};

// Settles which depths go with which compression. Later code leans on this: palette sizes are
// computed as 1 << bitsPerPixel, and the row loop treats whatever is not 1, 4, 8 or 24 bits as 16
// or 32.
Outcome validate(const DibInfo& info) {
    const int bpp = info.bitsPerPixel;
    switch (info.compression) {
        case kDibRgb:
            if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
                return fail(Status::Unsupported, "BMP with " + std::to_string(bpp) + " bits per pixel is not supported");
            }
            break;
        case kDibRle8:
            if (bpp != 8) return fail(Status::Corrupt, "BMP RLE8 data needs 8 bits per pixel");
            break;
        case kDibRle4:
            if (bpp != 4) return fail(Status::Corrupt, "BMP RLE4 data needs 4 bits per pixel");
            break;
        case kDibBitfields:
        case kDibAlphaBitfields:
            if (bpp != 16 && bpp != 32) return fail(Status::Corrupt, "BMP bit fields need 16 or 32 bits per pixel");
            break;
        default:
            return fail(Status::Unsupported, "BMP compression " + std::to_string(info.compression) + " is not supported");
    }
    if (info.topDown && (info.compression == kDibRle8 || info.compression == kDibRle4)) {
        return fail(Status::Corrupt, "BMP with RLE compression cannot be stored top-down");
    }
    return {};
}

}  // namespace

// For an icon, pixelOffset is ignored and the pixels follow the palette directly. A 12-byte header
// sets no compression, so info keeps the value it came in with. After a failure info may be partly
// filled.
Outcome readDibInfo(ByteSource& source, std::uint64_t headerStart, bool icon, std::uint64_t pixelOffset,
                    const Limits& limits, DibInfo& info) {
    // Zeroed so that fields beyond a short header read as 0: a 16-byte header ends before the
    // compression and the colour count.
    std::uint8_t h[124]{};
    if (!source.seek(headerStart) || !source.readExact(h, 4)) return truncated();
    const std::uint32_t headerSize = le32(h);
    const bool core = headerSize == 12;
    // OS/2 2.x headers are 16 to 64 bytes, often cut short after a few fields; Windows ones are 40 or more.
    const bool os2 = core || (headerSize >= 16 && headerSize <= 64 && headerSize != 40 && headerSize != 52 && headerSize != 56);
    if (!core && (headerSize < 16 || headerSize > 1024)) {
        return fail(Status::Corrupt, "BMP header size " + std::to_string(headerSize) + " is not valid");
    }
    // Bytes of a header beyond the 124 kept here are not read; they are still skipped, because
    // next is counted from the full headerSize.
    const std::uint32_t known = std::min<std::uint32_t>(headerSize, sizeof h);
    if (!source.readExact(h + 4, known - 4)) return truncated();

    // 64 bits wide so that a height of -2147483648 can be negated without overflow. The narrowing
    // to int waits until checkDimensions has passed both values.
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t colorsUsed = 0;
    if (core) {
        width = le16(h + 4);
        height = le16(h + 6);
        info.bitsPerPixel = le16(h + 10);
    } else {
        width = static_cast<std::int32_t>(le32(h + 4));
        height = static_cast<std::int32_t>(le32(h + 8));
        info.bitsPerPixel = le16(h + 14);
        info.compression = le32(h + 16);
        colorsUsed = le32(h + 32);
        // OS/2's 64-byte header numbers its compressions differently; 3 and 4 are its Huffman and RLE24.
        if (os2 && info.compression >= kDibBitfields) {
            return fail(Status::Unsupported, "OS/2 BMP compression is not supported");
        }
    }
    info.topDown = height < 0;
    if (info.topDown) height = -height;
    // An icon's height counts the colour rows and the rows of its mask together, so a stored 64
    // means a picture 32 high.
    if (icon) height /= 2;
    if (auto size = checkDimensions(width, height, limits, icon ? "ICO" : "BMP"); !size.ok()) return size;
    info.width = static_cast<int>(width);
    info.height = static_cast<int>(height);
    if (auto valid = validate(info); !valid.ok()) return valid;

    // Marks the end of what has been read so far, and moves on past separate masks and the
    // palette.
    std::uint64_t next = headerStart + headerSize;
    if (info.compression == kDibBitfields || info.compression == kDibAlphaBitfields) {
        const std::uint32_t maskBytes = info.compression == kDibAlphaBitfields ? 16 : 12;
        std::uint8_t m[16]{};
        // A header of at least 52 bytes (56 with alpha) holds the masks itself, from byte 40.
        // After a shorter one they stand on their own, and next must step over them or the palette
        // or pixels would be read from the wrong place.
        if (headerSize >= 40 + maskBytes) {
            std::memcpy(m, h + 40, maskBytes);
        } else {
            if (!source.seek(next) || !source.readExact(m, maskBytes)) return truncated();
            next += maskBytes;
        }
        for (int i = 0; i < 4; ++i) info.masks[static_cast<std::size_t>(i)] = le32(m + 4 * i);
        // Three masks were loaded above, so the fourth is still 0 here; a header of 56 bytes or
        // more has an alpha mask of its own at byte 52.
        if (info.compression == kDibBitfields) info.masks[3] = headerSize >= 56 ? le32(h + 52) : 0;
    } else if (info.bitsPerPixel == 16) {
        // Five bits each for red, green and blue, with the top bit unused.
        info.masks = {0x7C00, 0x03E0, 0x001F, 0};
    } else if (info.bitsPerPixel == 32) {
        info.masks = {0xFF0000, 0xFF00, 0xFF, 0};  // the fourth byte is unused in plain 32-bit files
    }

    if (info.bitsPerPixel <= 8) {
        const std::uint32_t full = 1u << info.bitsPerPixel;
        // A count of 0 means a full palette, and a larger one is cut to what the depth can
        // address: 300 colours at 8 bits become 256. This also bounds the allocation below to 1024
        // bytes.
        std::uint32_t colors = colorsUsed == 0 || colorsUsed > full ? full : colorsUsed;
        const std::size_t entry = core ? 3 : 4;
        // OS/2 headers often do not say how many colours they hold (1.x ones cannot); the rows' offset
        // shows where the palette ends.
        if (os2 && colorsUsed == 0 && !icon && pixelOffset > next && pixelOffset < next + colors * entry) {
            colors = static_cast<std::uint32_t>((pixelOffset - next) / entry);
        }
        std::vector<std::uint8_t> raw(colors * entry);
        if (!source.seek(next) || !source.readExact(raw.data(), raw.size())) return truncated();
        info.palette.resize(colors * 3);
        // Entries are stored blue, green, red, so dropping the fourth byte leaves colours that can
        // be copied straight into an output row.
        for (std::size_t i = 0; i < colors; ++i) std::memcpy(&info.palette[i * 3], &raw[i * entry], 3);
        next += raw.size();
    }

    // An offset that points into the header, masks or palette is replaced by the first byte after
    // them.
    if (icon || pixelOffset < next) pixelOffset = next;
    // From here on the offset lies inside the source, so decodeRows can subtract it from the size
    // without wrapping.
    if (pixelOffset >= source.size()) {
        return fail(Status::Corrupt, "BMP pixel data offset " + std::to_string(pixelOffset) +
                                         " lies beyond the end of the " + std::to_string(source.size()) +
                                         "-byte file");
    }
    info.pixelOffset = pixelOffset;
    return {};
}

namespace {

// Uncompressed rows, read in file order: bottom-up unless the height was negative.
Outcome decodeRows(ByteSource& source, const DibInfo& info, RowSink& sink) {
    const std::uint64_t stride = info.stride();
    // Bits rounded up to whole bytes, without row padding. A 24-bit picture 3 wide and 2 high has
    // rows of 9 bytes padded to 12, so it needs 12 + 9 = 21 bytes.
    const std::uint64_t lastRow = (static_cast<std::uint64_t>(info.width) * info.bitsPerPixel + 7) / 8;
    // The data must be there before anything is allocated for it; the last row may lack its padding.
    const std::uint64_t needed = stride * static_cast<std::uint64_t>(info.height - 1) + lastRow;
    if (needed > source.size() - info.pixelOffset) {
        return fail(Status::Truncated, "BMP pixel data is cut short: " +
                                           std::to_string(source.size() - info.pixelOffset) + " of " +
                                           std::to_string(needed) + " bytes");
    }
    if (auto began = sink.begin(info.width, info.height); !began.ok()) return began;
    if (!source.seek(info.pixelOffset)) return truncated();

    std::vector<std::uint8_t> raw(static_cast<std::size_t>(stride));
    const Channel r(info.masks[0]), g(info.masks[1]), b(info.masks[2]), a(info.masks[3]);
    // In this layout the first three bytes of a pixel are already blue, green and red, so they can
    // be copied without going through the masks.
    const bool plain32 = info.bitsPerPixel == 32 && info.masks == std::array<std::uint32_t, 4>{0xFF0000, 0xFF00, 0xFF, 0};
    const std::size_t colors = info.palette.size() / 3;
    for (int i = 0; i < info.height; ++i) {
        const std::size_t want = i == info.height - 1 ? static_cast<std::size_t>(lastRow) : raw.size();
        if (!source.readExact(raw.data(), want)) return truncated();
        // In a bottom-up file 4 rows high, the first row read is row 3 of the picture.
        std::uint8_t* out = sink.row(info.topDown ? i : info.height - 1 - i);
        if (!out) return sink.error();
        const std::uint8_t* in = raw.data();
        switch (info.bitsPerPixel) {
            case 24: std::memcpy(out, in, static_cast<std::size_t>(info.width) * 3); break;
            case 1:
            case 4:
            case 8: {
                const int bpp = info.bitsPerPixel;
                const unsigned mask = (1u << bpp) - 1;
                for (int x = 0; x < info.width; ++x) {
                    const int bit = x * bpp;
                    // Leftmost pixels sit in the highest bits. At 4 bits, x = 3 starts at bit 12:
                    // byte 1, shifted by 8 - 4 - 4 = 0, which is the low half. Depths of 1, 4 and
                    // 8 divide a byte evenly, so an index does not straddle two.
                    const unsigned index = (in[bit / 8] >> (8 - bpp - bit % 8)) & mask;
                    // The palette may hold fewer colours than the depth can address, so each index
                    // is checked before the copy.
                    if (index >= colors) return badIndex(index, colors);
                    std::memcpy(out + 3 * x, &info.palette[index * 3], 3);
                }
                break;
            }
            default: {
                for (int x = 0; x < info.width; ++x, out += 3) {
                    if (plain32) {
                        std::memcpy(out, in + 4 * x, 3);
                        continue;
                    }
                    const std::uint32_t p = info.bitsPerPixel == 16 ? le16(in + 2 * x) : le32(in + 4 * x);
                    // An empty alpha mask would read as 0, which is fully transparent; such pixels
                    // count as opaque instead.
                    const unsigned alpha = info.masks[3] ? a(p) : 255;
                    out[0] = overBlack(b(p), alpha);
                    out[1] = overBlack(g(p), alpha);
                    out[2] = overBlack(r(p), alpha);
                }
            }
        }
    }
    return {};
}

// RLE4 and RLE8: runs and literal stretches of palette indices, with escapes for end of line,
// end of bitmap and a jump. Skipped pixels stay black.
class RleDecoder {
public:
    // Keeps references, so the source, info and sink must outlive the decoder. The line starts out
    // black.
    RleDecoder(ByteSource& source, const DibInfo& info, RowSink& sink)
        : source_(source), info_(info), sink_(sink), line_(static_cast<std::size_t>(info.width) * 3) {}

    Outcome run() {
        if (auto began = sink_.begin(info_.width, info_.height); !began.ok()) return began;
        if (!source_.seek(info_.pixelOffset)) return truncated();
        const bool four = info_.compression == kDibRle4;
        std::uint8_t pair[2];
        // Stops once all rows are out, so a stream without an end-of-bitmap escape is accepted and
        // anything after the last row is left unread.
        while (row_ < info_.height) {
            if (!source_.readExact(pair, 2)) return truncated();
            if (pair[0] > 0) {
                for (int i = 0; i < pair[0]; ++i) {
                    // In RLE4 the two halves of the byte alternate: the pair 05 12 gives the
                    // indices 1, 2, 1, 2, 1.
                    const unsigned index = four ? (i % 2 == 0 ? pair[1] >> 4 : pair[1] & 15) : pair[1];
                    if (auto put = putPixel(index); !put.ok()) return put;
                }
                continue;
            }
            switch (pair[1]) {
                case 0:  // end of line
                    if (auto next = nextRows(1); !next.ok()) return next;
                    break;
                case 1:  // end of bitmap
                    // Emits the unfinished row and then black ones up to the top, so that the sink
                    // receives the full height.
                    return nextRows(info_.height - row_);
                case 2: {  // jump right and up
                    std::uint8_t delta[2];
                    if (!source_.readExact(delta, 2)) return truncated();
                    // A jump may land just past the top row, but then only at column 0: with
                    // height 10 and row 8, moving up 2 is accepted if the column stays 0.
                    if (x_ + delta[0] > info_.width || row_ + delta[1] > info_.height ||
                        (row_ + delta[1] == info_.height && x_ + delta[0] > 0)) {
                        return fail(Status::Corrupt, "BMP RLE jump moves past the image");
                    }
                    const int x = x_ + delta[0];  // the jump keeps the column
                    // The column is saved first because nextRows resets it. A jump of 0 rows emits
                    // nothing and keeps the pixels already in the line.
                    if (auto next = nextRows(delta[1]); !next.ok()) return next;
                    x_ = x;
                    break;
                }
                default: {  // a literal stretch, padded to a 16-bit boundary
                    const int count = pair[1];
                    std::uint8_t literal[256];
                    // Five RLE4 pixels take 3 bytes and 4 are read. The longest stretch, 255 RLE8
                    // pixels, is padded to 256 bytes and just fits the buffer.
                    const int bytes = four ? (count + 1) / 2 : count;
                    if (!source_.readExact(literal, static_cast<std::size_t>((bytes + 1) & ~1))) return truncated();
                    for (int i = 0; i < count; ++i) {
                        const unsigned index = four ? (i % 2 == 0 ? literal[i / 2] >> 4 : literal[i / 2] & 15) : literal[i];
                        if (auto put = putPixel(index); !put.ok()) return put;
                    }
                }
            }
        }
        return {};
    }

private:
    // Pixels past the end of a row are dropped: ImageMagick, for one, pads its runs to a 4-byte row.
    Outcome putPixel(unsigned index) {
        // This comes before the palette check, so a padding index outside the palette does no
        // harm.
        if (x_ >= info_.width) return {};
        const std::size_t colors = info_.palette.size() / 3;
        if (index >= colors) return badIndex(index, colors);
        std::memcpy(&line_[static_cast<std::size_t>(x_) * 3], &info_.palette[index * 3], 3);
        ++x_;
        return {};
    }

    // Emits the current row and `count - 1` empty ones after it.
    Outcome nextRows(int count) {
        for (int i = 0; i < count && row_ < info_.height; ++i) {
            // RLE rows run from the bottom up without exception, as validate refuses top-down
            // ones.
            std::uint8_t* out = sink_.row(info_.height - 1 - row_);
            if (!out) return sink_.error();
            std::memcpy(out, line_.data(), line_.size());
            // Clearing the line makes the further rows of the same call black, and leaves the next
            // row black wherever no pixel is put.
            std::fill(line_.begin(), line_.end(), 0);
            ++row_;
        }
        x_ = 0;
        return {};
    }

    ByteSource& source_;
    const DibInfo& info_;
    RowSink& sink_;
    // The row being built, blue-green-red; it goes to the sink whole once the row ends.
    std::vector<std::uint8_t> line_;
    int row_ = 0;  // rows done, counted from the bottom
    // Column of the next pixel, from 0 up to the width, where further pixels are dropped.
    int x_ = 0;
};

}  // namespace

// Needs info from a readDibInfo that succeeded on this same source, since neither path checks the
// size, depth or pixel offset again.
Outcome decodeDibPixels(ByteSource& source, const DibInfo& info, RowSink& sink) {
    if (info.compression == kDibRle8 || info.compression == kDibRle4) {
        RleDecoder rle(source, info, sink);
        return rle.run();
    }
    return decodeRows(source, info, sink);
}

}  // namespace imaging
