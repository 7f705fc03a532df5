// The pictures composed for a desktop's monitors: where each monitor's part lies, what the
// files hold, and that a failure leaves none of them.

#include "desktop/ComposedPictures.h"
#include "desktop/FreshPicture.h"
#include "imaging/BitmapFile.h"
#include "imaging/Decode.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using desktop::Canvas;
using desktop::Handing;
using desktop::Monitor;
using desktop::ScreenRect;

namespace {

constexpr std::uint32_t kRed = 0xFF0000, kWhite = 0xFFFFFF, kBackground = 0x336699;

std::uint32_t pixel(const imaging::Image& image, int x, int y) {
    const std::uint8_t* p = &image.bgr[static_cast<std::size_t>(y * image.width + x) * 3];
    return std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

// Red left half, white right half.
imaging::Image halves(int w, int h) {
    imaging::Image image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h) * 3, 0xFF)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x) {
            std::uint8_t* p = &image.bgr[static_cast<std::size_t>(y * w + x) * 3];
            p[0] = p[1] = 0;
        }
    return image;
}

TEST(ComposedPictures, EachMonitorHasItsPartOfTheCanvasInDevicePixels) {
    struct Case {
        const char* name;
        std::vector<Monitor> monitors;
        Handing handing;
        Canvas canvas;
    };
    const Case cases[] = {
        {"one monitor spans itself", {{"A", {0, 0, 1280, 800}, 1280, 800}}, Handing::Spanning,
         {1280, 800, {{0, 0, 1280, 800}}}},
        {"two side by side span their layout from its corner",
         {{"A", {100, 0, 1280, 800}, 1280, 800}, {"B", {1380, 50, 1024, 768}, 1024, 768}}, Handing::Spanning,
         {2304, 818, {{0, 0, 1280, 800}, {1280, 50, 1024, 768}}}},
        {"a monitor at scale 2 draws the whole span at twice the layout",
         {{"A", {0, 0, 640, 400}, 1280, 800}, {"B", {640, 0, 800, 600}, 800, 600}}, Handing::Spanning,
         {2880, 1200, {{0, 0, 1280, 800}, {1280, 0, 1600, 1200}}}},
        {"one per monitor: side by side, each at its device size",
         {{"A", {0, 0, 640, 400}, 1280, 800}, {"B", {640, 0, 1024, 768}, 768, 1024}}, Handing::PerMonitor,
         {2048, 1024, {{0, 0, 1280, 800}, {1280, 0, 768, 1024}}}},
        {"a monitor of no size gives no canvas", {{"A", {0, 0, 0, 800}, 0, 800}}, Handing::Spanning, {}},
        {"none gives none", {}, Handing::PerMonitor, {}},
        {"a layout beyond any real one gives none",
         {{"A", {0, 0, 1280, 800}, 1280, 800}, {"B", {100000, 0, 1280, 800}, 1280, 800}}, Handing::Spanning, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Canvas canvas = desktop::canvasFor(c.monitors, c.handing);
        EXPECT_EQ(canvas.width, c.canvas.width);
        EXPECT_EQ(canvas.height, c.canvas.height);
        EXPECT_EQ(canvas.parts, c.canvas.parts);
    }
}

// A 40 x 20 picture centred on two monitors of their own, on the desktop's colour: each file
// holds its monitor's picture and nothing of the other's.
TEST(ComposedPictures, OnePicturePerMonitorHoldsItsOwnPartOnly) {
    const testsupport::TempDir dir;
    ASSERT_TRUE(imaging::writeBitmap(halves(40, 20), dir / "wallpaper.bmp").ok());
    const std::vector<Monitor> monitors = {{"A", {0, 0, 100, 50}, 100, 50}, {"B", {100, 0, 60, 40}, 60, 40}};
    const auto drawn =
        desktop::composePictures(dir / "wallpaper.bmp", monitors, Handing::PerMonitor, engine::Placement::Centered, kBackground);
    ASSERT_TRUE(drawn.ok()) << drawn.message();
    const auto written = desktop::writeComposition(drawn.value(), dir / "cache");
    ASSERT_TRUE(written.ok()) << written.message();
    ASSERT_EQ(written->size(), 2u);
    EXPECT_EQ(desktop::publishedPictures(dir / "cache"), written.value());
    struct Expected {
        int width, height, left, top;  // where the picture lies
    };
    const Expected expected[] = {{100, 50, 30, 15}, {60, 40, 10, 10}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(monitors[i].name);
        const imaging::DecodeResult back = imaging::decodeImage(written.value()[i], 0);
        ASSERT_TRUE(back.ok()) << back.message();
        const Expected& e = expected[i];
        EXPECT_EQ(back->width, e.width);
        EXPECT_EQ(back->height, e.height);
        EXPECT_EQ(pixel(back.value(), e.left, e.top), kRed);
        EXPECT_EQ(pixel(back.value(), e.left + 39, e.top + 19), kWhite);
        EXPECT_EQ(pixel(back.value(), e.left - 1, e.top), kBackground);
        EXPECT_EQ(pixel(back.value(), e.left + 40, e.top + 19), kBackground);
    }
}

TEST(ComposedPictures, APictureThatCannotBeReadOrWrittenLeavesNone) {
    const testsupport::TempDir dir;
    ASSERT_TRUE(imaging::writeBitmap(halves(40, 20), dir / "wallpaper.bmp").ok());
    const std::vector<Monitor> two = {{"A", {0, 0, 100, 50}, 100, 50}, {"B", {100, 0, 60, 40}, 60, 40}};

    const auto unreadable =
        desktop::composePictures(dir / "missing.bmp", two, Handing::Spanning, engine::Placement::Stretched, 0);
    EXPECT_FALSE(unreadable.ok());
    EXPECT_NE(unreadable.message().find(dir / "missing.bmp"), std::string::npos) << unreadable.message();

    const auto drawn = desktop::composePictures(dir / "wallpaper.bmp", two, Handing::PerMonitor, engine::Placement::Stretched, 0);
    ASSERT_TRUE(drawn.ok());
    // A folder that cannot be made: the first picture's name is never reserved, nothing is left.
    std::ofstream(dir / "occupied") << "a file, not a folder";
    const auto written = desktop::writeComposition(drawn.value(), dir / "occupied/cache");
    EXPECT_FALSE(written.ok());
    EXPECT_NE(written.message().find(dir / "occupied"), std::string::npos) << written.message();
}

}  // namespace
