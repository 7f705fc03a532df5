// Windows icons: a directory of pictures, each a PNG or a bitmap with a transparency mask.
// We take the largest, then the deepest, and composite it over black.

#include <cstring>
#include <string>
#include <vector>

#include "imaging/Bytes.h"
#include "imaging/Decoders.h"
#include "imaging/Dib.h"
#include "imaging/ImageSink.h"

namespace imaging {

namespace {

struct IconEntry {
    int index = 0;
    std::int64_t area = 0;
    int bits = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

// Reads on from the source's current position. Only the winning entry is checked against the file,
// so a bad offset in a passed-over one does no harm.
Outcome pickEntry(ByteSource& source, IconEntry& best) {
    std::uint8_t dir[6];
    if (!source.readExact(dir, sizeof dir)) return fail(Status::Truncated, "truncated ICO data");
    if (le16(dir) != 0 || (le16(dir + 2) != 1 && le16(dir + 2) != 2)) return fail(Status::Corrupt, "the file is not an ICO image");
    const int count = le16(dir + 4);
    if (count == 0) return fail(Status::Corrupt, "ICO file holds no image");
    for (int i = 0; i < count; ++i) {
        std::uint8_t e[16];
        if (!source.readExact(e, sizeof e)) return fail(Status::Truncated, "truncated ICO directory");
        // A zero width or height byte counts as 256, so an entry with both zero has an area of
        // 65536 and beats a 48 by 48 one with 2304.
        IconEntry entry{i, static_cast<std::int64_t>(e[0] ? e[0] : 256) * (e[1] ? e[1] : 256), le16(e + 6),
                        le32(e + 8), le32(e + 12)};
        // The first entry seeds the choice, and a full tie keeps the earlier one.
        if (i == 0 || entry.area > best.area || (entry.area == best.area && entry.bits > best.bits)) best = entry;
    }
    // The data must start past the directory, at byte 38 or later for two entries. Refusing
    // offsets at or beyond the end also keeps the unsigned subtraction below from wrapping.
    if (best.offset >= source.size() || best.offset < 6 + 16u * static_cast<unsigned>(count) || best.size == 0) {
        return fail(Status::Corrupt, "ICO entry " + std::to_string(best.index) + " points outside the file");
    }
    if (best.size > source.size() - best.offset) {
        return fail(Status::Truncated, "ICO entry " + std::to_string(best.index) + " is cut short");
    }
    return {};
}

// True when any pixel of a 32-bit icon has some opacity: then the alpha channel rules and the mask is
// ignored; otherwise the icon predates alpha and only its mask says what is transparent.
bool usesAlpha(const std::vector<std::uint8_t>& data, const DibInfo& info) {
    const std::uint64_t bytes = info.stride() * static_cast<std::uint64_t>(info.height);
    // Starts at the first pixel's fourth byte and steps from one alpha byte to the next; data that
    // ends early just ends the search.
    for (std::uint64_t i = info.pixelOffset + 3; i < info.pixelOffset + bytes && i < data.size(); i += 4) {
        if (data[i] != 0) return true;
    }
    return false;
}

void applyMask(const std::vector<std::uint8_t>& data, const DibInfo& info, Image& image) {
    // Mask rows hold one bit per pixel, padded to 32 bits: 48 pixels give (48 + 31) / 32 = 2
    // words, or 8 bytes.
    const std::uint64_t maskStride = ((static_cast<std::uint64_t>(info.width) + 31) / 32) * 4;
    const std::uint64_t maskStart = info.pixelOffset + info.stride() * static_cast<std::uint64_t>(info.height);
    // Some writers leave the mask out; the picture is then opaque.
    if (maskStart + maskStride * static_cast<std::uint64_t>(info.height) > data.size()) return;
    for (int i = 0; i < info.height; ++i) {
        const std::uint8_t* bits = data.data() + maskStart + maskStride * static_cast<std::uint64_t>(i);
        // Mask rows run bottom-up and the image top-down, so mask row 0 lands on the last image
        // row.
        std::uint8_t* out = image.bgr.data() + static_cast<std::size_t>(info.height - 1 - i) * static_cast<std::size_t>(info.width) * 3;
        for (int x = 0; x < info.width; ++x) {
            // The leftmost pixel is the high bit: x = 10 tests bit 5 of byte 1. A set bit turns
            // the pixel black.
            if ((bits[x / 8] >> (7 - x % 8)) & 1) std::memset(out + 3 * x, 0, 3);
        }
    }
}

Outcome decodeIconBitmap(const std::vector<std::uint8_t>& data, RowSink& sink, const Limits& limits) {
    MemorySource source(data);
    DibInfo info;
    if (auto read = readDibInfo(source, 0, true, 0, limits, info); !read.ok()) return read;
    const bool alpha = info.bitsPerPixel == 32 && info.compression == kDibRgb && usesAlpha(data, info);
    // Set before decodeDibPixels gets info, so that the top byte of each pixel is described as
    // alpha.
    if (alpha) info.masks[3] = 0xFF000000;
    // The colours are collected whole because the mask lies after them in the data and is applied
    // to finished pixels.
    ImageSink colours;
    if (auto decoded = decodeDibPixels(source, info, colours); !decoded.ok()) return decoded;
    Image image = colours.take();
    if (!alpha) applyMask(data, info, image);
    if (auto began = sink.begin(image.width, image.height); !began.ok()) return began;
    for (int y = 0; y < image.height; ++y) {
        std::uint8_t* row = sink.row(y);
        if (!row) return sink.error();
        std::memcpy(row, image.row(y), static_cast<std::size_t>(image.width) * 3);
    }
    return {};
}

}  // namespace

Outcome decodeIco(ByteSource& source, RowSink& sink, const Limits& limits) {
    IconEntry entry;
    if (auto picked = pickEntry(source, entry); !picked.ok()) return picked;
    // pickEntry has checked this size against the file, so the buffer cannot outgrow it.
    std::vector<std::uint8_t> data(entry.size);
    if (!source.seek(entry.offset) || !source.readExact(data.data(), data.size())) {
        return fail(Status::Truncated, "truncated ICO data");
    }
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (data.size() >= 8 && std::memcmp(data.data(), kPng, 8) == 0) {
        MemorySource png(data);
        return decodePng(png, sink, limits);
    }
    return decodeIconBitmap(data, sink, limits);
}

}  // namespace imaging
