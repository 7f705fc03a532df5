// Pictures stored on their side or mirrored, as phones and scanners write them, come out upright:
// the eight orientations of EXIF in a JPEG and of TIFF's Orientation field, through the decoder
// and through the streaming bitmap writer.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Fixtures.h"
#include "engine/ImageFormat.h"
#include "imaging/Decode.h"
#include "imaging/Exif.h"

using Bytes = std::vector<std::uint8_t>;
using fixtures::ExifField;
using fixtures::exifPayload;
using fixtures::withApp1;

namespace {

// Covers orientation at three levels: parsing the EXIF field, turning real pictures, and refusing
// a turn that needs too much memory. The parser test feeds byte payloads built in memory, and
// unusable ones must give 1, upright. The other two tests have external tools write files into a
// scratch directory, then pass each file to both decodeImage and convertToBitmap. Their tables are
// indexed directly by the orientation number, so slot 0 is a filler and values run from 1 to 8.
ExifField orientation(std::uint32_t value) { return fixtures::exifOrientationField(value); }

// Takes its own copy, so the caller's payload stays whole. The size must be below the payload's
// length: resize would otherwise append zeros instead of cutting.
Bytes cut(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

}  // namespace

TEST(ExifOrientation, ReadsTheFieldOrSaysUpright) {
    // Type 2 is ASCII, and four characters fit the entry's four-byte value slot, so the value
    // needs no offset to data elsewhere.
    const ExifField make{0x010F, 2, 4, 0x00414243};  // "CBA\0" in place
    Bytes countTooLarge = exifPayload(false, {orientation(6)});
    // Skips the 6-byte EXIF identifier and the 8-byte TIFF header to reach the low byte of the
    // little-endian entry count.
    countTooLarge[6 + 8] = 40;  // forty entries claimed, one present: what is there is read
    Bytes badMark = exifPayload(false, {orientation(6)});
    // Index 6 is the first byte after the identifier, where the byte order mark starts: "II"
    // becomes "XI".
    badMark[6] = 'X';
    // The start of an XMP identifier. XMP travels in APP1 segments too, so the parser has to tell
    // the two apart by this prefix.
    Bytes xmp{'h', 't', 't', 'p', ':', '/', '/', 'n', 's', '.', 'a', 'd', 'o', 'b', 'e', 0};
    struct Case {
        const char* name;
        Bytes payload;
        int want;
    };
    // The cut at 6 + 8 + 2 + 9 = 25 bytes passes identifier, header and entry count, then leaves 9
    // of the entry's 12 bytes: tag, type, count and one byte of the value. The cut at 9 leaves 3
    // bytes of the header. The largest offset guards the bounds check: in 32 bits, 0xFFFFFFFF + 2
    // wraps to 1 and would look in range.
    const Case cases[] = {
        {"little-endian, rotate right", exifPayload(false, {orientation(6)}), 6},
        {"big-endian, rotate left", exifPayload(true, {orientation(8)}), 8},
        {"big-endian, mirrored", exifPayload(true, {orientation(2)}), 2},
        {"after another field", exifPayload(false, {make, orientation(3)}), 3},
        {"directory further on", exifPayload(true, {orientation(7)}, 8), 7},
        {"no orientation field", exifPayload(false, {make}), 1},
        {"value 0 is not an orientation", exifPayload(false, {orientation(0)}), 1},
        {"value 9 is not an orientation", exifPayload(true, {orientation(9)}), 1},
        {"orientation with two values", exifPayload(false, {{0x0112, 3, 2, 6}}), 1},
        {"directory past the end", exifPayload(false, {orientation(6)}, 4000), 1},
        {"directory at the largest offset", exifPayload(true, {orientation(6)}, 0xFFFFFFFF), 1},
        {"orientation before the claimed entries run out", countTooLarge, 6},
        {"cut inside the orientation entry", cut(exifPayload(false, {orientation(6)}), 6 + 8 + 2 + 9), 1},
        {"cut inside the header", cut(exifPayload(false, {orientation(6)}), 9), 1},
        {"byte order mark unknown", badMark, 1},
        {"not EXIF at all", xmp, 1},
        {"empty", {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(imaging::exifOrientation(c.payload), c.want);
    }
}

namespace {

// What stores the upright photo so that orientation `o` turns it back (ImageMagick's operations),
// and the name ImageMagick gives the orientation when it writes TIFF.
const char* const kStoredBy[9] = {"", "", "-flop", "-rotate 180", "-flip", "-transpose", "-rotate -90", "-transverse", "-rotate 90"};
const char* const kTiffName[9] = {"", "TopLeft", "TopRight", "BottomRight", "BottomLeft", "LeftTop", "RightTop", "RightBottom", "LeftBottom"};

// The JPEG kinds differ in who writes the EXIF block, this test's own bytes or exiftool; the TIFF
// kinds differ in how the pixels are laid out.
enum class Container { JpegExifLittleEndian, JpegExiftool, TiffStrips, TiffTiles };

// Writes the photo stored for orientation `o` in `container`; returns the file's path.
std::string storedPhoto(Container container, int o, const fixtures::ScratchDir& scratch) {
    const std::string m = fixtures::kMagick;
    const std::string stored = scratch.path("stored.ppm");
    // Only pixels move here; the field is added per container below. For orientation 6 the photo
    // is stored with -rotate -90, and a decoder that honours the field turns it 90 degrees
    // clockwise, back to upright.
    if (!fixtures::run(m + " '" + fixtures::reference("photo.ppm") + "' " + kStoredBy[o] + " '" + stored + "'")) return "";
    switch (container) {
        case Container::JpegExifLittleEndian: {
            const std::string plain = scratch.path("plain.jpg"), path = scratch.path("stored.jpg");
            if (!fixtures::run(m + " '" + stored + "' -quality 95 '" + plain + "'")) return "";
            fixtures::writeFile(path, withApp1(fixtures::readFile(plain), exifPayload(false, {orientation(static_cast<std::uint32_t>(o))})));
            return path;
        }
        case Container::JpegExiftool: {
            const std::string path = scratch.path("stored.jpg");
            // With -n, exiftool takes the orientation as a number instead of its printed
            // description.
            const bool ok = fixtures::run(m + " '" + stored + "' -quality 95 '" + path + "'") &&
                            fixtures::run("exiftool -q -n -overwrite_original -Orientation=" + std::to_string(o) + " '" + path + "'");
            return ok ? path : "";
        }
        case Container::TiffStrips:
        case Container::TiffTiles: {
            const std::string path = scratch.path("stored.tif");
            // TIFF requires tile sides to be multiples of 16, so this is the smallest square tile.
            const std::string tiles = container == Container::TiffTiles ? " -compress LZW -define tiff:tile-geometry=16x16" : "";
            // -orient sets the field without moving pixels, so it does not undo the turn already
            // made in stored.ppm.
            const bool ok = fixtures::run(m + " '" + stored + "'" + tiles + " -orient " + kTiffName[o] + " '" + path + "'");
            return ok ? path : "";
        }
    }
    return "";
}

// These become part of test names, so they must stay distinct and hold only letters, digits and
// underscores, as GoogleTest requires.
const char* nameOf(Container c) {
    switch (c) {
        case Container::JpegExifLittleEndian: return "JpegExifLittleEndian";
        case Container::JpegExiftool: return "JpegExiftoolBigEndian";
        case Container::TiffStrips: return "TiffStrips";
        case Container::TiffTiles: return "TiffTiles";
    }
    return "";
}

}  // namespace

class EveryOrientation : public testing::TestWithParam<std::tuple<Container, int>> {};

TEST_P(EveryOrientation, ComesOutUpright) {
    const auto [container, o] = GetParam();
    fixtures::ScratchDir scratch;
    const std::string file = storedPhoto(container, o, scratch);
    ASSERT_FALSE(file.empty());
    const bool jpeg = container == Container::JpegExifLittleEndian || container == Container::JpegExiftool;
    const int code = jpeg ? engine::kJpeg : engine::kTiff;

    const imaging::DecodeResult decoded = imaging::decodeImage(file, code);
    ASSERT_EQ(decoded.code(), imaging::Status::Ok) << decoded.message();
    const imaging::Image photo = fixtures::readPnm(fixtures::reference("photo.ppm"));
    // The truth is the untouched reference, not the stored picture. As the message below says,
    // another size counts as 255, so a result with its sides swapped exceeds even the JPEG
    // tolerance of 40.
    const fixtures::Difference d = fixtures::compare(decoded.value(), photo);
    // The tolerance of the JPEG rows of the pixel truth table; TIFF is lossless.
    const int maxDiff = jpeg ? 40 : 0;
    const double maxMean = jpeg ? 2.5 : 0;
    EXPECT_LE(d.max, maxDiff) << "have max difference " << d.max << " (255: another size), want at most " << maxDiff;
    EXPECT_LE(d.mean, maxMean) << "have mean difference " << d.mean << ", want at most " << maxMean;

    const std::string bitmap = scratch.path("wallpaper.bmp");
    const imaging::Outcome written = imaging::convertToBitmap(file, code, bitmap);
    ASSERT_TRUE(written.ok()) << written.message();
    // Compared with the decoder's result, not the photo: JPEG loss is already in both, so the
    // writer is held to zero difference for every container.
    EXPECT_EQ(fixtures::compare(fixtures::magickRead(bitmap, scratch), decoded.value()).max, 0)
        << "the written bitmap reads back differently";
}

// Range leaves out its end, so this gives orientations 1 to 8: with four containers, 32 tests,
// named like TiffTiles_6.
INSTANTIATE_TEST_SUITE_P(Orientation, EveryOrientation,
                         testing::Combine(testing::Values(Container::JpegExifLittleEndian, Container::JpegExiftool,
                                                          Container::TiffStrips, Container::TiffTiles),
                                          testing::Range(1, 9)),
                         [](const auto& row) {
                             return std::string(nameOf(std::get<0>(row.param))) + "_" + std::to_string(std::get<1>(row.param));
                         });

// A picture stored on its side is held whole to be turned, within its limit; past it the picture is
// refused with the reason, and the bitmap already there stays. The orientations that stream need no
// such memory and still decode under the same limit.
TEST(Orientation, TurningPastItsMemoryLimitIsRefusedWithTheReason) {
    fixtures::ScratchDir scratch;
    imaging::Limits limits;
    // 1200 x 1000 pixels of 3 bytes are 3,600,000 bytes, against a limit of 2,097,152.
    limits.maxTurnedBytes = std::size_t{2} << 20;  // a 1200 x 1000 picture needs 3.4 MiB
    const std::string bitmap = scratch.path("wallpaper.bmp");
    const Bytes previous{'B', 'M', 'p', 'r', 'e', 'v'};
    for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE("orientation " + std::to_string(o));
        const std::string file = scratch.path("stored.tif");
        ASSERT_TRUE(fixtures::run(std::string(fixtures::kMagick) + " -size 1200x1000 gradient:red-blue -orient " + kTiffName[o] + " '" + file + "'"));
        const imaging::DecodeResult decoded = imaging::decodeImage(file, engine::kTiff, limits);
        // Written anew on each pass, because orientations 1 to 4 replace it with a real bitmap.
        // Without this, the check for 5 would find the output of 4.
        fixtures::writeFile(bitmap, previous);
        const imaging::Outcome written = imaging::convertToBitmap(file, engine::kTiff, bitmap, limits);
        // Values 5 to 8 exchange width and height; 1 to 4 keep rows as rows, at most reversed or
        // in opposite order.
        if (o < 5) {
            EXPECT_EQ(decoded.code(), imaging::Status::Ok) << decoded.message();
            EXPECT_TRUE(written.ok()) << written.message();
            continue;
        }
        EXPECT_EQ(decoded.code(), imaging::Status::TooLarge);
        // The size is the stored one, before turning. The 3.43 MiB needed is rounded up to 4.
        EXPECT_EQ(decoded.message(), "image is 1200 x 1000, stored on its side: turning it upright needs 4 MiB, more than the 2 MiB limit");
        EXPECT_EQ(written.code(), imaging::Status::TooLarge);
        // Comparing the whole content also catches a target that was opened and truncated before
        // the refusal.
        EXPECT_EQ(fixtures::readFile(bitmap), previous) << "the existing bitmap changed";
    }
}
