#pragma once
// Test pictures: a scratch folder, the reference pictures every fixture is made from, and readers
// for what ImageMagick and netpbm write.

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/Image.h"

namespace fixtures {

/// A folder under /tmp, removed with everything in it when the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

/// `text` with every `key` in it replaced by `value`, for the tests' command templates.
std::string expand(std::string text, const std::string& key, const std::string& value);

/// Runs a shell command; false (and the command in the failure) when it exits non-zero.
bool run(const std::string& command);

std::vector<std::uint8_t> readFile(const std::string& path);

/// Little-endian fields, for files the tests build byte by byte.
inline void put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

/// A field of a TIFF directory: SHORT (3) or LONG (4) values, or (S)RATIONAL (5, 10) ones as numerator and denominator pairs.
struct TiffField {
    std::uint16_t tag;
    std::uint16_t type;
    std::vector<std::uint32_t> values;
};
/// A little-endian TIFF of one uncompressed strip holding `pixels`; the size and strip fields are
/// added, the rest (bits, photometric, samples, ...) comes from `fields`.
std::vector<std::uint8_t> tiffFile(int width, int height, std::vector<TiffField> fields,
                                   const std::vector<std::uint8_t>& pixels);
/// A field of the first EXIF directory.
struct ExifField {
    std::uint16_t tag;
    std::uint16_t type;  // 3 SHORT (value in the first two bytes), anything else a 4-byte value
    std::uint32_t count;
    std::uint32_t value;
};
inline ExifField exifOrientationField(std::uint32_t value) { return {0x0112, 3, 1, value}; }
/// An APP1 payload: "Exif\0\0", a TIFF header in either byte order, and one directory at `ifd`.
std::vector<std::uint8_t> exifPayload(bool bigEndian, const std::vector<ExifField>& fields, std::uint32_t ifd = 8);
/// The JPEG with an APP1 segment holding `payload` right after its start marker.
std::vector<std::uint8_t> withApp1(const std::vector<std::uint8_t>& jpeg, const std::vector<std::uint8_t>& payload);

/// Names in a folder, without "." and "..".
std::vector<std::string> listDir(const std::string& dir);

/// Reads a binary PPM or PGM (maxval 255) as BGR.
imaging::Image readPnm(const std::string& path);

/// The independent reader's view of `path`: ImageMagick, alpha composited over black.
imaging::Image magickRead(const std::string& path, const ScratchDir& scratch);

/// RGBA pixels of a picture, through ImageMagick (for fixtures we build by hand).
struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};
Rgba magickReadRgba(const std::string& path, const ScratchDir& scratch);

/// A grey picture that avifdec wrote as Y4M (8 to 16 bits, either range), its samples made 8-bit
/// grey as ITU-T H.273 defines the ranges: for pictures whose reference decoders leave the range alone.
imaging::Image readY4mGrey(const std::string& path);

/// Largest per-channel difference, the mean difference and the peak signal-to-noise ratio in dB
/// (infinite when equal); a size mismatch gives 255 and 0 dB.
struct Difference {
    int max = 0;
    double mean = 0;
    double psnr = 0;
};
Difference compare(const imaging::Image& have, const imaging::Image& want);

/// The reference pictures, made once per test run: photo (many colours, odd width), gray,
/// pal16, pal200, mono, gray4, gray16, levels32 (5 bits a channel), tinted (detail in the luma only),
/// alpha.png (with transparency) and display-p3.icc (libjxl's profile of Display P3).
const ScratchDir& references();
std::string reference(const std::string& name);

extern const char* const kMagick;

}  // namespace fixtures
