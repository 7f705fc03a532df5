// Reading wallpaper.bmp's rows straight from the file: the kit's own layout streams, in
// the file's order, and every other bitmap is left to the imaging kit.

#include "desktop/BitmapRows.h"
#include "imaging/BitmapFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using desktop::BitmapRows;

namespace {

// Each pixel's bytes name its place, so a row read from the wrong place shows.
imaging::Image numbered(int width, int height) {
    // Pixels lie row after row from the top with no padding, unlike the file, whose rows are
    // padded to a multiple of 4 bytes.
    imaging::Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height) * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &image.bgr[static_cast<std::size_t>(y * width + x) * 3];
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            // In the 5 x 9 picture used below x and y stay far under 256, so neither byte wraps
            // and no two pixels are alike.
            p[2] = static_cast<std::uint8_t>(x ^ y);
        }
    return image;
}

TEST(BitmapRows, HandsTheRowsAskedForBottomRowFirst) {
    const testsupport::TempDir dir;
    const std::string path = dir / "wallpaper.bmp";
    const imaging::Image image = numbered(5, 9);  // 15 bytes of pixels and 1 of padding per row
    ASSERT_TRUE(imaging::writeBitmap(image, path).ok());
    auto rows = BitmapRows::open(path);
    ASSERT_TRUE(rows.ok()) << rows.message();
    ASSERT_TRUE(rows->streamable());
    EXPECT_EQ(rows->width(), 5);
    EXPECT_EQ(rows->height(), 9);
    std::vector<int> order;
    // The range is half open: 2 and 7 ask for rows 2 to 6. Row 6 comes first because the file
    // stores the bottom row first, though y still counts from the top.
    const auto read = rows->read(2, 7, [&](int y, const std::uint8_t* bgr) {
        order.push_back(y);
        // The 15 bytes are 5 pixels of 3, so the padding byte at the row's end is not compared.
        EXPECT_EQ(std::vector<std::uint8_t>(bgr, bgr + 15), std::vector<std::uint8_t>(image.row(y), image.row(y) + 15))
            << "row " << y;
    });
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(order, (std::vector<int>{6, 5, 4, 3, 2}));
}

TEST(BitmapRows, OtherBitmapsAreLeftToTheDecoder) {
    const auto header = imaging::bitmapHeader(4, 3);
    const std::string kit(header.begin(), header.end());
    // Four pixels take 12 bytes, already a multiple of 4, so the three rows are 36 bytes without
    // padding.
    const std::string pixels(imaging::bitmapStride(4) * 3, '\0');
    // Overwrites bytes in place at an offset, so the file keeps its length and differs from the
    // kit's own in that one field.
    auto with = [&](std::size_t at, std::string bytes) { return kit.substr(0, at) + bytes + kit.substr(at + bytes.size()) + pixels; };
    struct Case {
        const char* name;
        std::string file;
        bool streamable;
    };
    // The byte strings carry explicit lengths because they hold zeros, which would otherwise end
    // them early. Fields are little-endian: FD FF FF FF at offset 22 is a height of -3.
    const Case cases[] = {
        {"the kit's own", kit + pixels, true},
        {"rows top-down (negative height)", with(22, std::string("\xFD\xFF\xFF\xFF", 4)), false},
        {"32 bits a pixel", with(28, std::string("\x20\x00", 2)), false},
        {"run-length coded", with(30, std::string("\x01\x00\x00\x00", 4)), false},
        {"a larger information header", with(14, std::string("\x7C\x00\x00\x00", 4)), false},
        {"cut short", kit + pixels.substr(1), false},
        {"not a bitmap", "GIF89a" + kit.substr(6) + pixels, false},
    };
    const testsupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(dir / "picture.bmp", c.file);
        auto rows = BitmapRows::open(dir / "picture.bmp");
        // A bitmap the reader does not stream is still opened successfully; it is told apart by
        // streamable(), not by an error.
        ASSERT_TRUE(rows.ok()) << rows.message();
        EXPECT_EQ(rows->streamable(), c.streamable);
    }
}

TEST(BitmapRows, AFileThatCannotBeReadSaysWhich) {
    const testsupport::TempDir dir;
    auto rows = BitmapRows::open(dir / "gone.bmp");
    ASSERT_FALSE(rows.ok());
    // The message ends in the system's own text for a missing file, so the comparison covers both
    // the path and the reason.
    EXPECT_EQ(rows.message(), "The picture " + (dir / "gone.bmp") + " cannot be read: No such file or directory");
}

}  // namespace
