/*
 * Walks the entries of the first image directory in the payload's TIFF structure until it meets
 * the orientation tag. Integers are read through a TiffView, so a damaged offset ends in a failed
 * read and the answer 1, not in an access outside the payload.
 */
#include "imaging/Exif.h"

#include <cstring>

namespace imaging {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;

// A TIFF structure inside the payload: integers in its byte order, every read checked against its end.
class TiffView {
public:
    TiffView(std::span<const std::uint8_t> bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

    bool u16(std::uint64_t at, std::uint16_t& v) const {
        // Subtracting only after the first test keeps the unsigned difference from wrapping.
        if (at > bytes_.size() || bytes_.size() - at < 2) return false;
        const std::uint8_t* p = bytes_.data() + at;
        v = static_cast<std::uint16_t>(bigEndian_ ? (p[0] << 8) | p[1] : p[0] | (p[1] << 8));
        return true;
    }
    bool u32(std::uint64_t at, std::uint32_t& v) const {
        std::uint16_t a = 0, b = 0;
        if (!u16(at, a) || !u16(at + 2, b)) return false;
        // The half read first is the high one only in big-endian data: 08 00 00 00 in
        // little-endian gives a = 8, b = 0 and so 8.
        v = bigEndian_ ? (std::uint32_t{a} << 16) | b : (std::uint32_t{b} << 16) | a;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    bool bigEndian_;
};

}  // namespace

int exifOrientation(std::span<const std::uint8_t> app1) {
    static constexpr std::uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    // Six bytes of mark and the eight-byte TIFF header make 14, so tiff[0] and tiff[1] exist
    // below.
    if (app1.size() < 14 || std::memcmp(app1.data(), kExif, sizeof kExif) != 0) return 1;
    const auto tiff = app1.subspan(sizeof kExif);  // offsets count from the TIFF header
    const bool big = tiff[0] == 'M' && tiff[1] == 'M';
    if (!big && !(tiff[0] == 'I' && tiff[1] == 'I')) return 1;
    const TiffView view(tiff, big);
    std::uint16_t magic = 0, entries = 0;
    std::uint32_t ifd = 0;
    if (!view.u16(2, magic) || magic != 42 || !view.u32(4, ifd) || !view.u16(ifd, entries)) return 1;
    for (std::uint64_t i = 0; i < entries; ++i) {
        // Entries of 12 bytes follow a two-byte count: with ifd = 8 the second starts at 22. The
        // 64-bit sum cannot wrap for an ifd near the 32-bit limit.
        const std::uint64_t entry = std::uint64_t{ifd} + 2 + 12 * i;
        std::uint16_t tag = 0, type = 0, value = 0;
        std::uint32_t count = 0;
        if (!view.u16(entry, tag) || !view.u16(entry + 2, type) || !view.u32(entry + 4, count)) return 1;
        if (tag != kOrientationTag) continue;
        // A single short is stored in the entry itself, at byte 8, so there is no offset to
        // follow.
        if (type != kShortType || count != 1 || !view.u16(entry + 8, value)) return 1;
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

}  // namespace imaging
