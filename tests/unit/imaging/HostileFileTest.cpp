// Files built to hurt: each gives its status, never a crash or a leak (the sanitizer builds run
// this too), and converting one never touches the bitmap already on disk.

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "engine/ImageFormat.h"
#include "imaging/Decode.h"

using imaging::Status;
using Bytes = std::vector<std::uint8_t>;
using fixtures::put16;
using fixtures::put32;

namespace {

// Pushes the most significant byte first, the order PNG uses for its numbers. The shift runs 24,
// 16, 8, 0 and the cast keeps the low byte, so 60000 becomes 00 00 EA 60.
void putBe32(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}

// The defaults describe a 4 x 2 picture at 24 bits without compression, whose rows are 12 bytes
// and need no padding. Cases override fields with designated initialisers, which must follow the
// order of declaration here.
struct BmpLayout {
    std::int32_t width = 4;
    std::int32_t height = 2;
    int bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t colours = 0;
    // Wider than the 32-bit field it ends up in, so that -1 can mean "not given" while every
    // offset the file can hold, 0 included, stays available to a case.
    std::int64_t pixelOffset = -1;  // -1: right after the palette
    Bytes palette = {};  // 4 bytes an entry
    Bytes pixels = {};
};

// Writes a 14-byte file header and a 40-byte info header, 54 bytes in all, then palette and
// pixels. The two size fields come from what is really there, while width, height, depth and
// colour count are written as asked, so a case can lie about those alone.
Bytes bmp(const BmpLayout& s) {
    // With no offset given, a palette of two entries (8 bytes) puts the pixels at 54 + 8 = 62.
    const auto offset = static_cast<std::uint32_t>(s.pixelOffset >= 0 ? s.pixelOffset : 54 + static_cast<std::int64_t>(s.palette.size()));
    Bytes f{'B', 'M'};
    put32(f, static_cast<std::uint32_t>(54 + s.palette.size() + s.pixels.size()));
    put32(f, 0);
    put32(f, offset);
    put32(f, 40);
    // The conversion to unsigned keeps the bit pattern, so a negative size reaches the file as its
    // two's complement: INT32_MIN is written as 0x80000000.
    put32(f, static_cast<std::uint32_t>(s.width));
    put32(f, static_cast<std::uint32_t>(s.height));
    put16(f, 1);
    put16(f, static_cast<unsigned>(s.bits));
    put32(f, s.compression);
    put32(f, static_cast<std::uint32_t>(s.pixels.size()));
    put32(f, 2835);
    put32(f, 2835);
    put32(f, s.colours);
    put32(f, 0);
    f.insert(f.end(), s.palette.begin(), s.palette.end());
    f.insert(f.end(), s.pixels.begin(), s.pixels.end());
    return f;
}

// Appends one complete PNG chunk: length, type, data, CRC. The length counts the data alone, so
// the empty IEND has length 0 but still carries a CRC over its type. `type` must have at least
// four characters.
void chunk(Bytes& png, const char* type, const Bytes& data) {
    putBe32(png, static_cast<std::uint32_t>(data.size()));
    // An index and not a pointer, because the inserts below may move the vector's storage. It is
    // taken after the length, which the CRC leaves out.
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    putBe32(png, static_cast<std::uint32_t>(crc32(0, &png[start], static_cast<uInt>(png.size() - start))));
}

// A PNG whose header claims `width` x `height` and whose data holds a single deflated row.
Bytes pngClaiming(std::uint32_t width, std::uint32_t height) {
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    putBe32(ihdr, width);
    putBe32(ihdr, height);
    // 8 bits a sample, colour type 2 (RGB), then the standard compression and filter methods and
    // no interlacing.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    // One filter byte and three bytes a pixel, all zero. The cap of 1000 pixels keeps the file
    // small whatever width it claims: 60000 gives 3001 bytes, while 100 gives 301, exactly one
    // whole row.
    Bytes raw(1 + 3 * std::min<std::uint32_t>(width, 1000), 0);
    Bytes packed(compressBound(static_cast<uLong>(raw.size())));
    // In and out: compress() reads the room available here and leaves the length it wrote. Without
    // the resize below, the chunk's length and CRC would also take in the unused tail of the
    // buffer.
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}

// A 4 x 4 screen and its colour table, followed directly by the trailer. The structure is well
// formed, so the one thing to object to is that no image descriptor ever comes.
Bytes gifWithoutFrame() {
    Bytes g{'G', 'I', 'F', '8', '9', 'a'};
    put16(g, 4);
    put16(g, 4);
    g.insert(g.end(), {0x80, 0, 0});  // global table of two colours
    g.insert(g.end(), {0, 0, 0, 255, 255, 255});
    g.push_back(0x3B);  // trailer
    return g;
}

// A GIF whose image data starts with the LZW code size `codeSize`, then a little data.
Bytes gifWithCodeSize(int codeSize) {
    Bytes g{'G', 'I', 'F', '8', '9', 'a'};
    put16(g, 2);
    put16(g, 1);
    // A table of two colours as above, then 0x2C, which opens an image descriptor placed at 0, 0.
    // The two put16 calls that follow give its size, the same 2 x 1 as the screen.
    g.insert(g.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255, 0x2C, 0, 0, 0, 0});
    put16(g, 2);
    put16(g, 1);
    // No local colour table, the code size under test, one sub-block of three bytes, the empty
    // block that ends the data, and the trailer. Everything but the code size is in order.
    g.insert(g.end(), {0, static_cast<std::uint8_t>(codeSize), 3, 0x00, 0x04, 0x08, 0, 0x3B});
    return g;
}

// A one-image icon whose directory entry holds the given `size` and `offset` unchecked. Header and
// entry take 6 + 16 = 22 bytes and zeros fill the file up to 64, so offset 22 with size 4000
// starts inside the file and runs out of it, while offset 100000 starts outside.
Bytes icoPointingAt(std::uint32_t offset, std::uint32_t size) {
    Bytes f;
    put16(f, 0);
    put16(f, 1);
    put16(f, 1);
    f.insert(f.end(), {16, 16, 0, 0});
    put16(f, 1);
    put16(f, 32);
    put32(f, size);
    put32(f, offset);
    f.resize(64, 0);
    return f;
}

// An 8 x 8 grey TIFF, uncompressed, with its one strip at `stripOffset`.
Bytes tiffWithStripAt(std::uint32_t stripOffset) {
    // "II" marks little-endian data, and the directory follows this 8-byte header at once. Two
    // count bytes, nine entries of 12 and the closing offset bring the file to 122 bytes; the 64
    // grey bytes at the end make it 186.
    Bytes t{'I', 'I', 42, 0};
    put32(t, 8);
    // Tag and value, in the ascending order TIFF asks for. The 0 for tag 273, the strip offset, is
    // a placeholder the loop replaces with `stripOffset`; 279 is the strip's length, 8 x 8 pixels
    // at one byte each.
    const std::uint16_t tags[][2] = {{256, 8}, {257, 8}, {258, 8}, {259, 1}, {262, 1}, {273, 0}, {277, 1}, {278, 8}, {279, 64}};
    put16(t, std::size(tags));
    for (const auto& tag : tags) {
        put16(t, tag[0]);
        put16(t, tag[0] == 273 || tag[0] == 279 ? 4 : 3);  // LONG for the strip fields, SHORT otherwise
        put32(t, 1);
        // Four bytes suit both types: in a little-endian file a SHORT sits in the first two bytes
        // of the value field, and the rest are zero.
        put32(t, tag[0] == 273 ? stripOffset : tag[1]);
    }
    put32(t, 0);
    t.resize(t.size() + 64, 0x80);
    return t;
}

// The kinds used below are 1 for colour-mapped, 2 for true colour, 3 for grey and 10 for
// run-length true colour. A `mapLength` of 0 means no colour map.
struct TgaLayout {
    int type;
    int width;
    int height;
    int bits;
    int mapLength = 0;
    Bytes body = {};
};

// Writes the 18-byte header, then the map, then `body` as it stands. Nothing compares the body
// with the size and depth in the header, which is what lets a case give too few bytes or too long
// a run.
Bytes tga(const TgaLayout& s) {
    Bytes f{0, static_cast<std::uint8_t>(s.mapLength ? 1 : 0), static_cast<std::uint8_t>(s.type), 0, 0};
    put16(f, static_cast<unsigned>(s.mapLength));
    f.push_back(s.mapLength ? 24 : 0);
    f.insert(f.end(), {0, 0, 0, 0});
    put16(f, static_cast<unsigned>(s.width));
    put16(f, static_cast<unsigned>(s.height));
    f.push_back(static_cast<std::uint8_t>(s.bits));
    f.push_back(0);
    // The map's entries are 24 bits, so a map of 4 adds 12 bytes and the body starts at 30.
    f.resize(f.size() + static_cast<std::size_t>(s.mapLength) * 3, 0x40);
    f.insert(f.end(), s.body.begin(), s.body.end());
    return f;
}

// Keeps the first part of the file, rounded down to whole bytes; `fraction` must lie between 0 and
// 1. An empty file stays empty, which the test reports as a failed row.
Bytes cut(const Bytes& b, double fraction) { return Bytes(b.begin(), b.begin() + static_cast<long>(static_cast<double>(b.size()) * fraction)); }

// Converts the reference photo with ImageMagick. `magickArgs` must end in the format's name, since
// ":" and the path are joined straight on: "-quality 90 JPEG" ends as JPEG:'path'. Paths stand in
// single quotes and so may not contain one. A failed command gives an empty file.
Bytes made(const std::string& magickArgs, const std::string& name, const fixtures::ScratchDir& scratch) {
    const std::string path = scratch.path(name);
    const std::string command = std::string(fixtures::kMagick) + " '" + fixtures::reference("photo.ppm") + "' " + magickArgs + ":'" + path + "'";
    if (!fixtures::run(command)) return {};
    return fixtures::readFile(path);
}

// A file one of the newer formats' encoders makes from the photo ({src}) at {out}.
Bytes encoded(const std::string& command, const std::string& name, const fixtures::ScratchDir& scratch) {
    // The path is quoted before it replaces {out}, so "{out}.png" becomes '...'.png, which the
    // shell joins into one word.
    const std::string path = scratch.path(name);
    const std::string line = fixtures::expand(fixtures::expand(command, "{src}", "'" + fixtures::reference("photo.ppm") + "'"), "{out}",
                                              "'" + path + "'");
    // The parentheses make the redirection cover every command of an && chain, not just the last.
    if (!fixtures::run("(" + line + ") >/dev/null 2>&1")) return {};
    return fixtures::readFile(path);
}

/// Where the data of the first box of type `box` starts; the end of `b` when there is none.
std::size_t boxData(const Bytes& b, const char* box) {
    // Built from the range, so zero bytes in the file do not end the search. The four letters are
    // matched wherever they first occur, without walking the boxes; `box` must be four characters
    // for the + 4 to be right.
    const std::string bytes(b.begin(), b.end());
    const std::size_t at = bytes.find(box);
    return at == std::string::npos ? b.size() : at + 4;
}

/// `b` with `count` bytes from `at` set to 0xFF.
Bytes damaged(Bytes b, std::size_t at, std::size_t count) {
    // `b` is a copy, so the caller's file can serve several cases. The second bound handles a
    // range that runs off the end and a box that was not found: starting at b.size() changes
    // nothing.
    for (std::size_t i = at; i < at + count && i < b.size(); ++i) b[i] = 0xFF;
    return b;
}

// One row of the table: the bytes, the format to decode them as, and the status and wording
// expected. An empty `mentions` is found in any message, so such a row checks the status alone.
struct Case {
    std::string name;
    int code;
    Bytes file;
    Status want;
    const char* mentions = "";
};

// Builds the whole table before any row is checked. Each Case owns a copy of its bytes, so nothing
// in the result refers to the locals here or to the files in `scratch`.
std::vector<Case> hostileFiles(const fixtures::ScratchDir& scratch) {
    const Bytes jpeg = made("-quality 90 JPEG", "a.jpg", scratch);
    const Bytes progressive = made("-quality 90 -interlace JPEG JPEG", "b.jpg", scratch);
    const Bytes png = made("PNG24", "a.png", scratch);
    const Bytes gif = made("GIF", "a.gif", scratch);
    const Bytes tiff = made("-compress LZW TIFF", "a.tif", scratch);
    const Bytes bigTiff = made("-compress LZW TIFF64", "big.tif", scratch);
    const Bytes labTiff = made("-colorspace Lab -depth 16 TIFF", "lab.tif", scratch);
    const Bytes wideTiff = made("-depth 12 TIFF", "wide.tif", scratch);
    const Bytes turnedTiff = made("-orient RightTop TIFF", "turned.tif", scratch);
    const Bytes tiledTiff = made("-colorspace Lab -compress LZW -define tiff:tile-geometry=16x16 TIFF", "tiled.tif", scratch);
    const Bytes planarTiff = made("-depth 12 -compress Zip -interlace Plane TIFF", "planar.tif", scratch);
    // EXIF orientation 6 asks for a quarter turn and 3 for a half turn, so the cuts below also hit
    // pictures that must be turned after decoding.
    const Bytes turnedJpeg = fixtures::withApp1(jpeg, fixtures::exifPayload(false, {fixtures::exifOrientationField(6)}));
    const Bytes upsideDownJpeg = fixtures::withApp1(jpeg, fixtures::exifPayload(true, {fixtures::exifOrientationField(3)}));
    const Bytes bmp24 = made("-type TrueColor BMP3", "a.bmp", scratch);
    const Bytes pcx = made("PCX", "a.pcx", scratch);
    const Bytes ico = made("ICO", "a.ico", scratch);
    // ppmtotga writes to standard output, hence the redirection and not made(). Its result is not
    // looked at here; if it fails, the tga rows have no bytes and the test reports them.
    fixtures::run("ppmtotga -rgb '" + fixtures::reference("photo.ppm") + "' > '" + scratch.path("a.tga") + "'");
    const Bytes tgaRle = fixtures::readFile(scratch.path("a.tga"));

    std::vector<Case> cases;
    const std::pair<const char*, std::pair<int, const Bytes*>> wholes[] = {
        {"jpeg", {engine::kJpeg, &jpeg}}, {"progressive jpeg", {engine::kJpeg, &progressive}},
        {"png", {engine::kPng, &png}},    {"gif", {engine::kGif, &gif}},
        {"tiff", {engine::kTiff, &tiff}}, {"bmp", {engine::kBmp, &bmp24}},
        {"pcx", {engine::kPcx, &pcx}},    {"ico", {engine::kIco, &ico}},
        {"tga", {engine::kTga, &tgaRle}},
        {"bigtiff", {engine::kTiff, &bigTiff}},
        {"lab tiff", {engine::kTiff, &labTiff}},
        {"12-bit tiff", {engine::kTiff, &wideTiff}},
        {"tiff on its side", {engine::kTiff, &turnedTiff}},
        {"tiled lab tiff", {engine::kTiff, &tiledTiff}},
        {"12-bit tiff in planes", {engine::kTiff, &planarTiff}},
        {"jpeg on its side", {engine::kJpeg, &turnedJpeg}},
        {"jpeg upside down", {engine::kJpeg, &upsideDownJpeg}},
    };
    for (const auto& [name, file] : wholes) {
        // Three cuts of each of the 17 files make 51 rows.
        for (double f : {0.02, 0.4, 0.75}) {
            cases.push_back({std::string(name) + " cut at " + std::to_string(static_cast<int>(f * 100)) + "%",
                             file.first, cut(*file.second, f), Status::Truncated});
        }
    }
    // The newer formats, cut short anywhere and damaged in their headers or their image data.
    const std::string toPng = std::string(fixtures::kMagick) + " {src} {out}.png && ";
    struct Newer {
        const char* name;
        int code;
        Bytes file;
        const char* truncated;
    };
    // The damage cases below pick files by position, newer[0] to newer[5], so an entry added
    // anywhere but at the end would shift them to the wrong format.
    const Newer newer[] = {
        {"lossy webp", engine::kWebp, encoded("cwebp -q 90 {src} -o {out}", "n.webp", scratch), "truncated WebP data"},
        {"lossless webp", engine::kWebp, encoded("cwebp -lossless {src} -o {out}", "l.webp", scratch), "truncated WebP data"},
        {"avif", engine::kAvif, encoded(toPng + "avifenc {out}.png {out}", "n.avif", scratch), "truncated AVIF data"},
        {"heic", engine::kHeif, encoded(toPng + "heif-enc {out}.png -o {out}", "n.heic", scratch), "truncated HEIF data"},
        {"lossy jxl", engine::kJxl, encoded("cjxl -d 1 {src} {out}", "n.jxl", scratch), "truncated JPEG XL data"},
        {"lossless jxl", engine::kJxl, encoded("cjxl -d 0 {src} {out}", "l.jxl", scratch), "truncated JPEG XL data"},
    };
    for (const auto& n : newer) {
        for (double f : {0.1, 0.5, 0.9}) {
            cases.push_back({std::string(n.name) + " cut at " + std::to_string(static_cast<int>(f * 100)) + "%", n.code, cut(n.file, f),
                             Status::Truncated, n.truncated});
        }
    }
    // Where a codec cannot tell damaged image data from a strange picture, the damage is to what it can check.
    cases.push_back({"lossy webp without its frame start code", engine::kWebp, damaged(newer[0].file, 23, 3), Status::Corrupt,
                     "WebP data: the image data is damaged"});
    cases.push_back({"lossless webp damaged inside", engine::kWebp, damaged(newer[1].file, newer[1].file.size() / 3, 24),
                     Status::Corrupt, "WebP data: the image data is damaged"});
    cases.push_back({"avif damaged at the start of its image data", engine::kAvif, damaged(newer[2].file, boxData(newer[2].file, "mdat"), 32),
                     Status::Corrupt, "AVIF data: "});
    // Past the length of its first unit, which would otherwise claim more than the file holds.
    cases.push_back({"heic damaged at the start of its image data", engine::kHeif, damaged(newer[3].file, boxData(newer[3].file, "mdat") + 4, 28),
                     Status::Corrupt, "HEIF data: "});
    // These eight bytes cover the box's version and flags and the entry count after them.
    cases.push_back({"avif whose item list claims more than its box", engine::kAvif, damaged(newer[2].file, boxData(newer[2].file, "iinf"), 8),
                     Status::Corrupt, "AVIF data: "});
    // An animation is read only up to the end of its first frame: cut inside that frame, or with a
    // frame whose chunk claims more than the file holds, it is cut short; no more is read than it has.
    const Bytes animation = encoded(toPng + std::string(fixtures::kMagick) + " {src} -negate {out}.2.png && img2webp -lossless {out}.png {out}.2.png -o {out}",
                                    "anim.webp", scratch);
    // ANMF is a RIFF chunk, where the size comes after the name, so this is the position of the
    // chunk's size field and not of its data.
    const std::size_t firstFrame = boxData(animation, "ANMF");
    for (double f : {0.1, 0.3}) {
        cases.push_back({"animated webp cut at " + std::to_string(static_cast<int>(f * 100)) + "%", engine::kWebp, cut(animation, f),
                         Status::Truncated, "truncated WebP data"});
    }
    // The third byte of a little-endian size set to 0xFF claims at least 0xFF0000 bytes, about 16
    // MB, far more than this small animation has.
    cases.push_back({"animated webp whose first frame claims more than the file", engine::kWebp, damaged(animation, firstFrame + 2, 1),
                     Status::Truncated, "truncated WebP data"});
    cases.push_back({"lossy jxl damaged inside", engine::kJxl, damaged(newer[4].file, newer[4].file.size() / 3, 24), Status::Corrupt,
                     "JPEG XL data: the image data is damaged"});
    cases.push_back({"lossless jxl damaged inside", engine::kJxl, damaged(newer[5].file, newer[5].file.size() / 3, 24), Status::Corrupt,
                     "JPEG XL data: the image data is damaged"});

    const Bytes row4(12, 0x55);
    cases.push_back({"bmp zero width", engine::kBmp, bmp({.width = 0, .pixels = row4}), Status::Corrupt, "empty size"});
    // INT32_MIN has no positive counterpart in 32 bits, so the row count of a top-down picture
    // this tall cannot be had by negating an int32.
    cases.push_back({"bmp huge negative height", engine::kBmp, bmp({.height = INT32_MIN, .pixels = row4}), Status::TooLarge, "limit"});
    cases.push_back({"bmp 70000 x 70000", engine::kBmp, bmp({.width = 70000, .height = 70000, .pixels = row4}), Status::TooLarge,
                     "image is 70000 x 70000, larger than the 65535-pixel limit"});
    // Both sides pass the 65535 limit; it is their product, 600 megapixels, that goes over.
    cases.push_back({"bmp 30000 x 20000", engine::kBmp, bmp({.width = 30000, .height = 20000, .pixels = row4}), Status::TooLarge,
                     "400-megapixel limit"});
    // 200 rows of 12 bytes need 2400 bytes, and the file has one row.
    cases.push_back({"bmp rows missing", engine::kBmp, bmp({.height = 200, .pixels = row4}), Status::Truncated, "cut short"});
    cases.push_back({"bmp pixel offset past the end", engine::kBmp, bmp({.pixelOffset = 5000, .pixels = Bytes(24, 1)}), Status::Corrupt,
                     "beyond the end"});
    // Indices 0 and 1 are valid with two colours; the third pixel's 5 is not.
    cases.push_back({"bmp palette index out of range", engine::kBmp,
                     bmp({.width = 4, .height = 1, .bits = 8, .colours = 2, .palette = Bytes(8, 9), .pixels = {0, 1, 5, 0}}),
                     Status::Corrupt, "palette index 5"});
    // The escape 0, 2 moves the position by the next two bytes, here 1 across and 5 rows on, in an
    // image of two rows.
    cases.push_back({"bmp rle8 jump past the image", engine::kBmp,
                     bmp({.width = 4, .height = 2, .bits = 8, .compression = 1, .colours = 2, .palette = Bytes(8, 9),
                          .pixels = {0, 2, 1, 5, 0, 1}}),
                     Status::Corrupt, "past the image"});
    // A run of 200 pixels in a row of 4, then the end-of-bitmap escape 0, 1. The surplus is
    // dropped and the picture counts as good, unlike the TGA run further down, which is an error.
    cases.push_back({"bmp rle8 run past the row is cut at the row", engine::kBmp,
                     bmp({.width = 4, .height = 1, .bits = 8, .compression = 1, .colours = 2, .palette = Bytes(8, 9),
                          .pixels = {200, 1, 0, 1}}),
                     Status::Ok});
    // One full row and an end-of-line escape, then nothing: the second row and the end-of-bitmap
    // escape are both missing.
    cases.push_back({"bmp rle8 without end", engine::kBmp,
                     bmp({.width = 4, .height = 2, .bits = 8, .compression = 1, .colours = 2, .palette = Bytes(8, 9),
                          .pixels = {4, 1, 0, 0}}),
                     Status::Truncated});
    cases.push_back({"bmp with jpeg inside", engine::kBmp, bmp({.compression = 4, .pixels = row4}), Status::Unsupported});
    // 60000 is within the side limit, so the area of 3600 megapixels decides. The 70000 x 1 case
    // is the reverse: a tiny area with one side too long.
    cases.push_back({"png claiming 60000 x 60000 in a few bytes", engine::kPng, pngClaiming(60000, 60000), Status::TooLarge,
                     "megapixel limit"});
    cases.push_back({"png claiming 70000 x 1", engine::kPng, pngClaiming(70000, 1), Status::TooLarge, "65535-pixel limit"});
    // The deflate stream is complete and its chunks are whole, but it unpacks to the first of 100
    // rows. The file itself was not cut, so the status is Corrupt and not Truncated.
    cases.push_back({"png whose data stops after one row", engine::kPng, pngClaiming(100, 100), Status::Corrupt});
    cases.push_back({"gif without a frame", engine::kGif, gifWithoutFrame(), Status::Corrupt, "no image"});
    cases.push_back({"gif lzw code size 9", engine::kGif, gifWithCodeSize(9), Status::Corrupt, "LZW code size of 9 bits"});
    cases.push_back({"gif lzw code size 12", engine::kGif, gifWithCodeSize(12), Status::Corrupt, "LZW code size of 12 bits"});
    // A damaged EXIF block only loses the orientation: the picture itself shows.
    for (const std::uint32_t ifd : {4000u, 0xFFFFFFF0u, 1u}) {
        cases.push_back({"jpeg exif directory at " + std::to_string(ifd), engine::kJpeg,
                         fixtures::withApp1(jpeg, fixtures::exifPayload(ifd == 1, {fixtures::exifOrientationField(6)}, ifd)), Status::Ok});
    }
    // The block stops after the byte-order mark and the 42, before the four bytes that would say
    // where the directory is.
    cases.push_back({"jpeg exif cut after its header", engine::kJpeg,
                     fixtures::withApp1(jpeg, Bytes{'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42}), Status::Ok});
    cases.push_back({"ico entry outside the file", engine::kIco, icoPointingAt(100000, 40), Status::Corrupt, "outside the file"});
    cases.push_back({"ico entry running past the end", engine::kIco, icoPointingAt(22, 4000), Status::Truncated});
    cases.push_back({"ico without entries", engine::kIco, Bytes{0, 0, 1, 0, 0, 0}, Status::Corrupt, "no image"});
    cases.push_back({"tiff strip past the end", engine::kTiff, tiffWithStripAt(100000), Status::Truncated});
    // Index 1 is in the map of four entries, index 7 is not.
    cases.push_back({"tga colour index outside the map", engine::kTga,
                     tga({.type = 1, .width = 2, .height = 1, .bits = 8, .mapLength = 4, .body = {1, 7}}), Status::Corrupt,
                     "outside the colour map"});
    // The high bit of 0x85 marks a run and the low seven bits hold its length less one: 5 + 1 = 6
    // pixels for an image of 2.
    cases.push_back({"tga run past the image", engine::kTga, tga({.type = 10, .width = 2, .height = 1, .bits = 24, .body = {0x85, 1, 2, 3}}),
                     Status::Corrupt, "past the end of the image"});
    // Two pixels of two bytes need 4 bytes; the third byte is half of the second pixel.
    cases.push_back({"tga grey with alpha cut inside a pixel", engine::kTga, tga({.type = 3, .width = 2, .height = 1, .bits = 16, .body = {1, 2, 3}}),
                     Status::Truncated});
    cases.push_back({"tga grey at 24 bits", engine::kTga, tga({.type = 3, .width = 1, .height = 1, .bits = 24, .body = {1, 2, 3}}),
                     Status::Unsupported, "grey TGA with 24 bits"});
    cases.push_back({"tga zero height", engine::kTga, tga({.type = 2, .width = 2, .height = 0, .bits = 24}), Status::Corrupt});
    // Each side is exactly at the limit and passes, so the area of about 4295 megapixels has to be
    // what refuses it.
    cases.push_back({"tga 65535 x 65535 beyond the megapixel limit", engine::kTga, tga({.type = 2, .width = 65535, .height = 65535, .bits = 24}),
                     Status::TooLarge});
    return cases;
}

}  // namespace

TEST(HostileFiles, EachGivesItsStatusAndLeavesTheBitmapAlone) {
    fixtures::ScratchDir scratch;
    // Apart from `scratch`, which fills up with the encoders' files, so that the exact count of
    // files in here means something.
    fixtures::ScratchDir work;
    // Not a real bitmap, just bytes no conversion would produce, so any write to the file shows.
    const Bytes previous{'B', 'M', 'p', 'r', 'e', 'v'};
    // One row; an ASSERT ends only that row, and the loop goes on to the next.
    const auto check = [&](const Case& c) {
        // An empty file means the tool that should have made it failed or is not installed.
        // Without this, the row would go on to judge the decoder on no data.
        ASSERT_FALSE(c.file.empty());
        const imaging::DecodeResult r = imaging::decodeImageBytes(c.file, c.code);
        EXPECT_EQ(r.code(), c.want) << "have \"" << imaging::toString(r.code()) << "\": " << r.message();
        EXPECT_NE(r.message().find(c.mentions), std::string::npos) << "have \"" << r.message() << "\", want it to mention \""
                                                                 << c.mentions << "\"";
        // The rest is about failed conversions; a good one is meant to replace the bitmap.
        if (c.want == Status::Ok) return;

        const std::string input = work.path("hostile." + std::string(engine::kImageFormats[c.code].extensions[0]));
        const std::string bitmap = work.path("wallpaper.bmp");
        fixtures::writeFile(input, c.file);
        fixtures::writeFile(bitmap, previous);
        // The same bytes read from disk must give the same status as they did from memory.
        EXPECT_EQ(imaging::convertToBitmap(input, c.code, bitmap).code(), c.want);
        EXPECT_EQ(fixtures::readFile(bitmap), previous) << "the existing bitmap changed";
        // The two are the input and the old bitmap.
        EXPECT_EQ(fixtures::listDir(work.dir()).size(), 2u) << "a temporary file was left behind";
        // The next row may use another extension, and an input left here would then be counted as
        // a third file.
        std::remove(input.c_str());
    };
    for (const Case& c : hostileFiles(scratch)) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

// Tiles and planes are read a band of one tile row (or one strip) at a time; a band larger than one
// allocation may be is refused before anything is read.
TEST(HostileFiles, TiffBandsPastTheAllocationLimitAreTooLarge) {
    fixtures::ScratchDir scratch;
    struct Case {
        const char* name;
        const char* layout;
        const char* mentions;
    };
    const Case cases[] = {
        {"tiles of 256 rows", "-define tiff:tile-geometry=256x256", "TIFF tiles are too large to decode"},
        {"planes in one strip each", "-interlace Plane", "TIFF strips are too large to decode"},
    };
    imaging::Limits limits;
    // In the second case a single plane is already too large: 600 rows of 1000 two-byte samples
    // are 1,200,000 bytes against a limit of 524,288.
    limits.maxLibraryAlloc = 512u << 10;  // 256 rows of 1000 16-bit RGB pixels take 1.5 MiB
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch.path("big.tif");
        ASSERT_TRUE(fixtures::run(std::string(fixtures::kMagick) + " -size 1000x600 gradient:red-blue " + c.layout + " '" + path + "'"));
        const imaging::DecodeResult r = imaging::decodeImage(path, engine::kTiff, limits);
        EXPECT_EQ(r.code(), Status::TooLarge) << r.message();
        EXPECT_NE(r.message().find(c.mentions), std::string::npos) << "have \"" << r.message() << "\"";
        // Decoding the same file with the default limits shows that the lowered one caused the
        // refusal, not something else in the file.
        EXPECT_EQ(imaging::decodeImage(path, engine::kTiff).code(), Status::Ok) << "the default limits take the picture";
    }
}

TEST(HostileFiles, ProgressiveJpegLimitsAreTooLarge) {
    fixtures::ScratchDir scratch;
    const std::string path = scratch.path("p.jpg");
    ASSERT_TRUE(fixtures::run(std::string(fixtures::kMagick) + " -size 1000x1000 gradient:red-blue -quality 90 -interlace JPEG '" + path + "'"));
    const Bytes progressive = fixtures::readFile(path);
    struct Case {
        const char* name;
        int maxScans;
        std::size_t maxMemory;
        const char* mentions;
    };
    // Each row tightens one limit and leaves the other generous, so the message shows which one
    // stopped the decoder.
    const Case cases[] = {
        {"scan cap", 3, std::size_t{1} << 30, "more than 3 scans"},  // a real progressive file has about ten
        {"memory budget", 500, std::size_t{1} << 20, "more memory than the 1 MiB limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        imaging::Limits limits;
        limits.maxJpegScans = c.maxScans;
        limits.maxLibraryAlloc = c.maxMemory;
        const imaging::DecodeResult r = imaging::decodeImageBytes(progressive, engine::kJpeg, limits);
        EXPECT_EQ(r.code(), Status::TooLarge) << r.message();
        EXPECT_NE(r.message().find(c.mentions), std::string::npos) << "have \"" << r.message() << "\"";
    }
}

// The newer formats' sizes meet the same limits, with the same words, before their pixels are decoded.
TEST(HostileFiles, NewerFormatsMeetTheSizeLimit) {
    fixtures::ScratchDir scratch;
    const std::string toPng = std::string(fixtures::kMagick) + " {src} {out}.png && ";
    struct Case {
        const char* name;
        int code;
        std::string command;
        const char* size;  // as the message gives it
    };
    const Case cases[] = {
        {"webp", engine::kWebp, "cwebp {src} -o {out}", "29 x 19"},
        {"avif", engine::kAvif, toPng + "avifenc {out}.png {out}", "29 x 19"},
        {"heic", engine::kHeif, toPng + "heif-enc {out}.png -o {out}", "29 x 19"},
        {"jxl", engine::kJxl, "cjxl {src} {out}", "29 x 19"},
    };
    imaging::Limits limits;
    // Between the photo's two sides, so its width of 29 breaks the limit while its height of 19
    // does not.
    limits.maxSide = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All four share one name without an extension, each overwriting the last; the format is
        // given to the decoder by `c.code`.
        const Bytes file = encoded(c.command, "picture", scratch);
        ASSERT_FALSE(file.empty());
        const imaging::DecodeResult r = imaging::decodeImageBytes(file, c.code, limits);
        EXPECT_EQ(r.code(), Status::TooLarge) << r.message();
        // The whole message is compared, not a part of it, so a format that words the refusal
        // differently fails here.
        EXPECT_EQ(r.message(), "image is " + std::string(c.size) + ", larger than the 20-pixel limit");
    }
}

// An animated WebP holds the file's start up to the end of its first frame at once: a first frame
// past the allocation limit is refused before that is read.
TEST(HostileFiles, AnimatedWebpFirstFramePastTheAllocationLimitIsTooLarge) {
    fixtures::ScratchDir scratch;
    // Noise hardly shrinks under lossless compression: 300 x 300 pixels hold 270,000 bytes, so the
    // first frame stays well above the 64 KiB allowed below. The fixed seed asks for the same
    // noise on every run, and the negated copy gives the animation a second, different frame.
    const std::string frame = scratch.path("noise.png"), other = scratch.path("negated.png"), path = scratch.path("anim.webp");
    ASSERT_TRUE(fixtures::run(std::string(fixtures::kMagick) + " -seed 1 -size 300x300 xc: +noise Random '" + frame + "' && " + fixtures::kMagick +
                              " '" + frame + "' -negate '" + other + "' && img2webp -lossless '" + frame + "' '" + other + "' -o '" + path +
                              "' >/dev/null 2>&1"));
    imaging::Limits limits;
    limits.maxLibraryAlloc = 64u << 10;
    const imaging::DecodeResult r = imaging::decodeImage(path, engine::kWebp, limits);
    EXPECT_EQ(r.code(), Status::TooLarge) << r.message();
    EXPECT_NE(r.message().find("more than the 64 KiB limit"), std::string::npos) << "have \"" << r.message() << "\"";
    EXPECT_EQ(imaging::decodeImage(path, engine::kWebp).code(), Status::Ok) << "the default limits take the picture";
}
