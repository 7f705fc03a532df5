// The bare X back end's drawing: the picture placed at the screen's size, then
// written in the X server's pixel format.

#include "desktop/RootPicture.h"
#include "desktop/XPixelFormat.h"

#include <gtest/gtest.h>

using engine::Placement;
using desktop::renderRootPicture;
using desktop::RgbImage;
using desktop::toXImageRows;
using desktop::XPixelFormat;

namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0x000000;

// Red, green / blue, white quadrants.
RgbImage quadrants(int w, int h) {
    RgbImage image{w, h, std::vector<uint32_t>(static_cast<std::size_t>(w * h))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.pixels[static_cast<std::size_t>(y * w + x)] =
                y < h / 2 ? (x < w / 2 ? kRed : kGreen) : (x < w / 2 ? kBlue : kWhite);
    return image;
}

std::string rgb(uint32_t c) {
    return "rgb(" + std::to_string(c >> 16) + "," + std::to_string((c >> 8) & 0xFF) + "," + std::to_string(c & 0xFF) + ")";
}

TEST(RootPicture, PlacesThePictureAsEachStyleMust) {
    struct Sample {
        int x, y;
        uint32_t want;
    };
    struct Case {
        const char* name;
        int pictureW, pictureH;
        Placement placement;
        std::vector<Sample> samples;
    };
    // Screen 200 x 100.
    const Case cases[] = {
        {"small centred: black around, quadrants in the middle", 40, 20, Placement::Centered,
         {{0, 0, kBlack}, {199, 99, kBlack}, {80, 40, kRed}, {119, 40, kGreen}, {80, 59, kBlue}, {119, 59, kWhite},
          {79, 40, kBlack}, {120, 59, kBlack}}},
        {"large centred: cropped evenly", 400, 200, Placement::Centered,
         {{0, 0, kRed}, {199, 0, kGreen}, {0, 99, kBlue}, {199, 99, kWhite}}},
        {"small tiled from the top-left corner, seams every 40 x 20", 40, 20, Placement::Tiled,
         {{0, 0, kRed}, {39, 0, kGreen}, {40, 0, kRed}, {39, 19, kWhite}, {40, 20, kRed}, {199, 99, kWhite},
          {160, 80, kRed}}},
        {"large tiled shows its top-left part", 400, 200, Placement::Tiled,
         {{0, 0, kRed}, {199, 99, kRed}}},
        {"small stretched fills the screen", 40, 20, Placement::Stretched,
         {{10, 10, kRed}, {190, 10, kGreen}, {10, 90, kBlue}, {190, 90, kWhite}}},
        {"large stretched shrinks to the screen", 400, 200, Placement::Stretched,
         {{10, 10, kRed}, {190, 10, kGreen}, {10, 90, kBlue}, {190, 90, kWhite}}},
    };
    // One row; an ASSERT ends only that row, and the loop goes on to the next.
    const auto check = [](const Case& c) {
        const RgbImage screen = renderRootPicture(quadrants(c.pictureW, c.pictureH), 200, 100, c.placement);
        ASSERT_EQ(screen.width, 200);
        ASSERT_EQ(screen.height, 100);
        for (const auto& s : c.samples) {
            const uint32_t have = screen.at(s.x, s.y);
            EXPECT_EQ(have, s.want) << "at " << s.x << "," << s.y << ": have " << rgb(have) << ", want " << rgb(s.want);
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

TEST(XPixelFormat, WritesPixelsInTheServersLayout) {
    const RgbImage image{2, 1, {0x123456, 0xFF8000}};
    struct Case {
        const char* name;
        XPixelFormat format;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"32 bits, least significant byte first", {32, 32, 0xFF0000, 0xFF00, 0xFF, false},
         {0x56, 0x34, 0x12, 0x00, 0x00, 0x80, 0xFF, 0x00}},
        {"32 bits, most significant byte first", {32, 32, 0xFF0000, 0xFF00, 0xFF, true},
         {0x00, 0x12, 0x34, 0x56, 0x00, 0xFF, 0x80, 0x00}},
        // 5-6-5: 0x12>>3=2, 0x34>>2=13, 0x56>>3=10 -> 0x11AA; 0xFF>>3=31, 0x80>>2=32, 0 -> 0xFC00.
        {"16 bits 5-6-5, rows padded to 32 bits", {16, 32, 0xF800, 0x07E0, 0x001F, false},
         {0xAA, 0x11, 0x00, 0xFC}},
        {"24 bits packed, rows padded to 32 bits", {24, 32, 0xFF0000, 0xFF00, 0xFF, false},
         {0x56, 0x34, 0x12, 0x00, 0x80, 0xFF, 0x00, 0x00}},
        {"blue and red swapped", {32, 32, 0xFF, 0xFF00, 0xFF0000, false},
         {0x12, 0x34, 0x56, 0x00, 0xFF, 0x80, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toXImageRows(image, c.format, 0, 1), c.bytes);
    }
}

TEST(RootPicture, StretchingBlendsNeighboursAndKeepsTheEdges) {
    // Two pixels, black and white, stretched to eight: a ramp from black to white.
    const RgbImage screen = renderRootPicture(RgbImage{2, 1, {kBlack, kWhite}}, 8, 1, Placement::Stretched);
    ASSERT_EQ(screen.width, 8);
    EXPECT_EQ(screen.at(0, 0), kBlack);
    EXPECT_EQ(screen.at(7, 0), kWhite);
    for (int x = 1; x < 8; ++x) EXPECT_GE(screen.at(x, 0) & 0xFF, screen.at(x - 1, 0) & 0xFF) << "at " << x;
    EXPECT_GT(screen.at(3, 0) & 0xFF, 0u);
    EXPECT_LT(screen.at(4, 0) & 0xFF, 255u);
}

}  // namespace
