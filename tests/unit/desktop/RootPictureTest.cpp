// The bare X back end's drawing: the picture placed at the screen's size, then
// written in the X server's pixel format.

#include "desktop/RootPicture.h"
#include "desktop/XPixelFormat.h"

#include <functional>
#include <gtest/gtest.h>

using engine::Placement;
using desktop::BgrView;
using desktop::renderRootPicture;
using desktop::RgbImage;
using desktop::toXImageRows;
using desktop::XPixelFormat;

namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0x000000;

// A picture's pixels as rows of blue, green, red bytes, and a view of them.
struct Picture {
    int width, height;
    std::vector<uint8_t> bgr;
    // The view borrows the pixels, so the Picture must outlive it and bgr must not be resized
    // meanwhile. Rows follow each other without padding, hence a stride of width * 3.
    BgrView view() const { return {width, height, bgr.data(), static_cast<std::size_t>(width) * 3}; }
};

// Asks `color` for each pixel as 0xRRGGBB, row by row from the top, and stores the lowest byte
// first: 0x123456 becomes 56, 34, 12.
Picture picture(int w, int h, const std::function<uint32_t(int x, int y)>& color) {
    Picture p{w, h, std::vector<uint8_t>(static_cast<std::size_t>(w * h) * 3)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = color(x, y);
            uint8_t* out = &p.bgr[static_cast<std::size_t>(y * w + x) * 3];
            out[0] = static_cast<uint8_t>(c);
            out[1] = static_cast<uint8_t>(c >> 8);
            out[2] = static_cast<uint8_t>(c >> 16);
        }
    return p;
}

// Red, green / blue, white quadrants.
Picture quadrants(int w, int h) {
    // The halves come from integer division, so a 50 x 20 picture changes colour at x = 25 and y =
    // 10. Four different corners show at once whether a picture was shifted, cropped or flipped.
    return picture(w, h, [w, h](int x, int y) { return y < h / 2 ? (x < w / 2 ? kRed : kGreen) : (x < w / 2 ? kBlue : kWhite); });
}

std::string rgb(uint32_t c) {
    return "rgb(" + std::to_string(c >> 16) + "," + std::to_string((c >> 8) & 0xFF) + "," + std::to_string(c & 0xFF) + ")";
}

TEST(RootPicture, PlacesThePictureAsEachStyleMust) {
    struct Sample {
        int x, y;
        uint32_t want;
    };
    // The wanted colours follow from the sizes. The small picture centred starts at (200 - 40) / 2
    // = 80 and (100 - 20) / 2 = 40, so it covers x 80..119 and y 40..59, and the samples sit on
    // both sides of those edges. The large one loses 100 columns and 50 rows on each side. Tiled,
    // pixel 199,99 is picture pixel 39,19, which is white. The stretched samples keep away from
    // the middle, where colours may blend.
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
        // The temporary picture lives until the end of this whole expression, so its view stays
        // valid during the call. The empty monitor list makes the entire 200 x 100 screen one
        // rectangle.
        const RgbImage screen = renderRootPicture(quadrants(c.pictureW, c.pictureH).view(), 200, 100, {}, c.placement);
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

TEST(RootPicture, EachMonitorGetsThePictureInItsOwnRectangle) {
    struct Sample {
        int x, y;
        uint32_t want;
    };
    // Centred, the 50 x 20 picture starts at 35,40 on the first monitor and at 120 + 15 = 135, 20
    // on the second. Tiled, sample 140,0 is the telling one: counted from the second monitor it is
    // column 20 and red, but counted from the root it would be column 40 and green. Sample 150,80
    // lies below the second monitor, so it stays black in every style.
    struct Case {
        const char* name;
        Placement placement;
        std::vector<Sample> samples;
    };
    // Root 200 x 100; monitors 120 x 100 at 0,0 and 80 x 60 at 120,0; nothing below the second.
    // The picture is 50 x 20, so tiles that began at the root's corner would show elsewhere.
    const Case cases[] = {
        {"centred in each", Placement::Centered,
         {{35, 40, kRed}, {84, 59, kWhite}, {34, 40, kBlack}, {135, 20, kRed}, {184, 39, kWhite}, {134, 20, kBlack},
          {185, 39, kBlack}, {150, 80, kBlack}}},
        {"tiled from each monitor's corner", Placement::Tiled,
         {{0, 0, kRed}, {99, 99, kWhite}, {119, 99, kBlue}, {120, 0, kRed}, {140, 0, kRed}, {145, 0, kGreen}, {199, 59, kWhite},
          {150, 80, kBlack}}},
        {"stretched over each", Placement::Stretched,
         {{5, 5, kRed}, {55, 5, kRed}, {65, 5, kGreen}, {115, 95, kWhite}, {125, 5, kRed}, {155, 5, kRed},
          {165, 5, kGreen}, {125, 55, kBlue}, {195, 55, kWhite}, {150, 80, kBlack}}},
    };
    const std::vector<desktop::ScreenRect> monitors{{0, 0, 120, 100}, {120, 0, 80, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RgbImage screen = renderRootPicture(quadrants(50, 20).view(), 200, 100, monitors, c.placement);
        for (const auto& s : c.samples) {
            const uint32_t have = screen.at(s.x, s.y);
            EXPECT_EQ(have, s.want) << "at " << s.x << "," << s.y << ": have " << rgb(have) << ", want " << rgb(s.want);
        }
    }
}

TEST(XPixelFormat, WritesPixelsInTheServersLayout) {
    // Every byte of the first pixel differs, so swapped channels or a wrong byte order change the
    // result. Two pixels also let the 24-bit case show padding: 6 bytes of data are filled with
    // zeros to 8.
    const RgbImage image{2, 1, {0x123456, 0xFF8000}};
    struct Case {
        const char* name;
        // In order: bits per pixel, the multiple of bits each row is padded to, the red, green and
        // blue masks, and whether the most significant byte comes first.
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
    const Picture ramp = picture(2, 1, [](int x, int) { return x ? kWhite : kBlack; });
    // Copying the nearest pixel would give four black and four white ones. The checks on pixels 3
    // and 4 rule that out, while the ends must still be pure black and pure white.
    const RgbImage screen = renderRootPicture(ramp.view(), 8, 1, {}, Placement::Stretched);
    ASSERT_EQ(screen.width, 8);
    EXPECT_EQ(screen.at(0, 0), kBlack);
    EXPECT_EQ(screen.at(7, 0), kWhite);
    // The picture holds only greys, so the lowest byte stands for the whole pixel. Equal
    // neighbours are allowed, a step back towards black is not.
    for (int x = 1; x < 8; ++x) EXPECT_GE(screen.at(x, 0) & 0xFF, screen.at(x - 1, 0) & 0xFF) << "at " << x;
    EXPECT_GT(screen.at(3, 0) & 0xFF, 0u);
    EXPECT_LT(screen.at(4, 0) & 0xFF, 255u);
}

}  // namespace
