// The wallpaper drawn at the size a desktop's window spans, from its file and back to a file.

#include "desktop/ScreenPicture.h"
#include "imaging/BitmapFile.h"
#include "imaging/Decode.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using desktop::ScreenRect;

namespace {

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
// None of the quadrant colours equals this one, so a sample tells background and picture apart.
constexpr std::uint32_t kBackground = 0x336699;

// Red, green / blue, white quadrants, as the program writes wallpaper.bmp.
imaging::Image quadrants(int w, int h) {
    imaging::Image image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h) * 3)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = y < h / 2 ? (x < w / 2 ? kRed : kGreen) : (x < w / 2 ? kBlue : kWhite);
            std::uint8_t* p = &image.bgr[static_cast<std::size_t>(y * w + x) * 3];
            p[0] = static_cast<std::uint8_t>(c);
            p[1] = static_cast<std::uint8_t>(c >> 8);
            p[2] = static_cast<std::uint8_t>(c >> 16);
        }
    return image;
}

// Reads a pixel back as 0xRRGGBB from the blue, green, red bytes, the reverse of what quadrants()
// stores. There is no range check: x and y must lie inside the image.
std::uint32_t pixel(const imaging::Image& image, int x, int y) {
    const std::uint8_t* p = &image.bgr[static_cast<std::size_t>(y * image.width + x) * 3];
    return std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

TEST(SpannedScreen, CoversEveryMonitorFromTheTopLeftMostCorner) {
    struct Case {
        const char* name;
        std::vector<ScreenRect> monitors;
        int width, height;
        // The monitors after the corner they span has been moved to 0,0, in the order they were
        // given. A lone monitor at 100,50 moves to 0,0, while a pair whose smallest x and y are
        // already 0 stays put.
        std::vector<ScreenRect> moved;
    };
    // The size reaches from the smallest left and top to the largest right and bottom. Side by
    // side that is 1920 + 1280 = 3200 wide and max(1024, 200 + 1080) = 1280 high. Clones share
    // their area instead of adding to it, and no monitors give 0 x 0.
    const Case cases[] = {
        {"one monitor at the root's corner", {{0, 0, 1280, 800}}, 1280, 800, {{0, 0, 1280, 800}}},
        {"one monitor away from the corner", {{100, 50, 640, 480}}, 640, 480, {{0, 0, 640, 480}}},
        {"side by side, unequal heights", {{1920, 0, 1280, 1024}, {0, 200, 1920, 1080}}, 3200, 1280,
         {{1920, 0, 1280, 1024}, {0, 200, 1920, 1080}}},
        {"overlapping clones", {{0, 0, 800, 600}, {0, 0, 1024, 768}}, 1024, 768, {{0, 0, 800, 600}, {0, 0, 1024, 768}}},
        {"none", {}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const desktop::SpannedScreen spanned = desktop::spannedScreen(c.monitors);
        EXPECT_EQ(spanned.width, c.width);
        EXPECT_EQ(spanned.height, c.height);
        // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
        ASSERT_EQ(spanned.monitors.size(), c.moved.size());
        for (std::size_t i = 0; i < c.moved.size(); ++i) {
            EXPECT_EQ(spanned.monitors[i].x, c.moved[i].x);
            EXPECT_EQ(spanned.monitors[i].y, c.moved[i].y);
            EXPECT_EQ(spanned.monitors[i].width, c.moved[i].width);
            EXPECT_EQ(spanned.monitors[i].height, c.moved[i].height);
        }
    }
}

// wallpaper.bmp centred on two monitors of odd widths (rows padded in the file), on a
// background colour, written out and read back with the kit's own decoder.
TEST(ScreenPicture, ACentredPictureOnTheBackgroundComesBackFromItsFile) {
    const testsupport::TempDir dir;
    ASSERT_TRUE(imaging::writeBitmap(quadrants(40, 20), dir / "wallpaper.bmp").ok());
    // The shared corner 500,300 is taken off both, leaving the monitors at 0,0 and 201,0 on a
    // screen of 201 + 99 = 300 by 100. Odd sizes make the centring round down: (201 - 40) / 2
    // gives 80, and (99 - 40) / 2 gives 29, so the second picture starts at 201 + 29 = 230.
    const desktop::SpannedScreen screen = desktop::spannedScreen({{500, 300, 201, 100}, {701, 300, 99, 61}});
    const auto drawn = desktop::drawScreenPicture(dir / "wallpaper.bmp", screen.width, screen.height, screen.monitors,
                                                  engine::Placement::Centered, kBackground);
    ASSERT_TRUE(drawn.ok()) << drawn.message();
    ASSERT_TRUE(desktop::writeScreenBitmap(drawn.value(), dir / "screen.bmp").ok());

    const imaging::DecodeResult back = imaging::decodeImage(dir / "screen.bmp", 0);
    ASSERT_TRUE(back.ok()) << back.message();
    ASSERT_EQ(back->width, 300);
    ASSERT_EQ(back->height, 100);
    // Samples are in the coordinates of the moved screen, not of the root. 250,80 lies below the
    // second monitor, which is only 61 high, and must still get the background colour.
    struct Sample {
        int x, y;
        std::uint32_t want;
    };
    // The first monitor's picture spans x 80..119, y 40..59; the second's x 230..269, y 20..39.
    for (const Sample s : {Sample{0, 0, kBackground}, Sample{80, 40, kRed}, Sample{119, 40, kGreen},
                           Sample{80, 59, kBlue}, Sample{119, 59, kWhite}, Sample{79, 50, kBackground},
                           Sample{230, 20, kRed}, Sample{269, 39, kWhite}, Sample{250, 80, kBackground},
                           Sample{299, 99, kBackground}})
        EXPECT_EQ(pixel(back.value(), s.x, s.y), s.want) << "at " << s.x << "," << s.y;
}

TEST(ScreenPicture, SaysWhyItCannotDrawOrWrite) {
    const testsupport::TempDir dir;
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before it is read. They start with the BMP signature, but no valid header follows.
    std::ofstream(dir / "damaged.bmp") << "BM not a bitmap";
    const auto damaged = desktop::drawScreenPicture(dir / "damaged.bmp", 64, 48, {}, engine::Placement::Stretched);
    ASSERT_FALSE(damaged.ok());
    EXPECT_NE(damaged.message().find("cannot be shown"), std::string::npos) << damaged.message();

    const auto missing = desktop::drawScreenPicture(dir / "missing.bmp", 64, 48, {}, engine::Placement::Stretched);
    EXPECT_FALSE(missing.ok());

    // The drawing has to succeed here, so that the failure checked below can only come from the
    // writing.
    ASSERT_TRUE(imaging::writeBitmap(quadrants(4, 4), dir / "small.bmp").ok());
    const auto drawn = desktop::drawScreenPicture(dir / "small.bmp", 64, 48, {}, engine::Placement::Tiled);
    ASSERT_TRUE(drawn.ok()) << drawn.message();
    // The parent folder is never created, so the file cannot be opened for writing. The message
    // has to name the full path, so that a user can see which file failed.
    const std::string nowhere = dir / "no-such-folder/screen.bmp";
    const base::Status written = desktop::writeScreenBitmap(drawn.value(), nowhere);
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.message().find(nowhere), std::string::npos) << written.message();
}

}  // namespace
