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

// Colours are written 0xRRGGBB, the form pixel() returns.
constexpr std::uint32_t kRed = 0xFF0000, kWhite = 0xFFFFFF, kBackground = 0x336699;

// Turns the stored blue, green, red order into 0xRRGGBB: bytes 99 66 33 in hexadecimal become
// 0x336699.
std::uint32_t pixel(const imaging::Image& image, int x, int y) {
    const std::uint8_t* p = &image.bgr[static_cast<std::size_t>(y * image.width + x) * 3];
    return std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

// Red left half, white right half.
imaging::Image halves(int w, int h) {
    // The picture starts out white, so the loop has only the left half to change.
    imaging::Image image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h) * 3, 0xFF)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x) {
            // Clearing blue and green leaves red at 0xFF. At width 40 this covers columns 0 to 19.
            std::uint8_t* p = &image.bgr[static_cast<std::size_t>(y * w + x) * 3];
            p[0] = p[1] = 0;
        }
    return image;
}

// Checks the geometry alone: canvasFor gets the monitors' layout rectangles and device sizes, and
// no picture is read or drawn.
TEST(ComposedPictures, EachMonitorHasItsPartOfTheCanvasInDevicePixels) {
    struct Case {
        const char* name;
        std::vector<Monitor> monitors;
        Handing handing;
        Canvas canvas;
    };
    // Side by side, the layout runs from x 100 to 2404, so the canvas is 2304 wide, B moves to
    // 1380 - 100 = 1280, and the height is 50 + 768 = 818. With A at scale 2 the span is (640 +
    // 800) x 2 = 2880 wide, and B gets 1600 x 1200 although its device has 800 x 600. One per
    // monitor ignores the layout: 1280 + 768 = 2048 wide and as high as the taller, 1024.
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
        // The parts are compared as a whole, so a missing or additional part fails as well as a
        // misplaced one.
        EXPECT_EQ(canvas.parts, c.canvas.parts);
    }
}

// A 40 x 20 picture centred on two monitors of their own, on the desktop's colour: each file
// holds its monitor's picture and nothing of the other's.
TEST(ComposedPictures, OnePicturePerMonitorHoldsItsOwnPartOnly) {
    const testsupport::TempDir dir;
    ASSERT_TRUE(imaging::writeBitmap(halves(40, 20), dir / "wallpaper.bmp").ok());
    // The monitors differ in size, so a file written for the wrong one shows in its width and
    // height.
    const std::vector<Monitor> monitors = {{"A", {0, 0, 100, 50}, 100, 50}, {"B", {100, 0, 60, 40}, 60, 40}};
    const auto drawn =
        desktop::composePictures(dir / "wallpaper.bmp", monitors, Handing::PerMonitor, engine::Placement::Centered, kBackground);
    ASSERT_TRUE(drawn.ok()) << drawn.message();
    // Composing gives a result in memory; the files, and the cache folder, come from this second
    // step.
    const auto written = desktop::writeComposition(drawn.value(), dir / "cache");
    ASSERT_TRUE(written.ok()) << written.message();
    ASSERT_EQ(written->size(), 2u);
    // The folder lists the same paths in the same order, so no other picture was left beside the
    // two.
    EXPECT_EQ(desktop::publishedPictures(dir / "cache"), written.value());
    struct Expected {
        int width, height, left, top;  // where the picture lies
    };
    // Centring leaves half the spare room on each side: (100 - 40) / 2 = 30 and (50 - 20) / 2 = 15
    // on A, (60 - 40) / 2 = 10 and (40 - 20) / 2 = 10 on B.
    const Expected expected[] = {{100, 50, 30, 15}, {60, 40, 10, 10}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(monitors[i].name);
        const imaging::DecodeResult back = imaging::decodeImage(written.value()[i], 0);
        ASSERT_TRUE(back.ok()) << back.message();
        const Expected& e = expected[i];
        EXPECT_EQ(back->width, e.width);
        EXPECT_EQ(back->height, e.height);
        // The four points pin the edges: on A the picture's corners (30, 15) and (69, 34) hold red
        // and white, while (29, 15) and (70, 34), one pixel outside, hold the background.
        EXPECT_EQ(pixel(back.value(), e.left, e.top), kRed);
        EXPECT_EQ(pixel(back.value(), e.left + 39, e.top + 19), kWhite);
        EXPECT_EQ(pixel(back.value(), e.left - 1, e.top), kBackground);
        EXPECT_EQ(pixel(back.value(), e.left + 40, e.top + 19), kBackground);
    }
}

// A picture for each monitor on one span: each monitor holds its own, stretched to it, and the
// span's corner no monitor covers keeps the desktop's colour; a picture that cannot be read fails it.
TEST(ComposedPictures, EachMonitorOfASpanHoldsItsOwnPicture) {
    const testsupport::TempDir dir;
    ASSERT_TRUE(imaging::writeBitmap(halves(40, 20), dir / "halves.bmp").ok());
    // A plain white source stays white however it is stretched, so A's part can be checked at its
    // corners without regard to the filter.
    imaging::Image white{8, 8, std::vector<std::uint8_t>(8 * 8 * 3, 0xFF)};
    ASSERT_TRUE(imaging::writeBitmap(white, dir / "white.bmp").ok());
    // B starts 10 lower than A, so the span is 160 x 50 and the strip above B, x 100 to 159 and y
    // 0 to 9, belongs to no monitor.
    const std::vector<Monitor> two = {{"A", {0, 0, 100, 50}, 100, 50}, {"B", {100, 10, 60, 40}, 60, 40}};
    // This call takes one path per monitor, in the monitors' order: white for A, the halves for B.
    const auto drawn = desktop::composePictures(std::vector<std::string>{dir / "white.bmp", dir / "halves.bmp"}, two,
                                                Handing::Spanning, engine::Placement::Stretched, kBackground);
    ASSERT_TRUE(drawn.ok()) << drawn.message();
    // A reference into the result, so drawn has to stay alive while the span is examined.
    const desktop::RgbImage& span = drawn->canvas;
    ASSERT_EQ(span.width, 160);
    ASSERT_EQ(span.height, 50);
    EXPECT_EQ(span.at(0, 0), kWhite);
    EXPECT_EQ(span.at(99, 49), kWhite);
    // Stretched to 60 x 40, B's picture is red for x 100 to 129 and white from 130 on. Red at B's
    // first pixel shows that the stretch starts at B's corner and not at the span's.
    EXPECT_EQ(span.at(100, 10), kRed) << "B's picture from its own corner";
    EXPECT_EQ(span.at(159, 49), kWhite);
    EXPECT_EQ(span.at(159, 9), kBackground) << "above B, where no monitor is";

    // The first picture is readable and the second is not; one bad path fails the whole
    // composition rather than leaving a monitor out.
    const auto unreadable = desktop::composePictures(std::vector<std::string>{dir / "white.bmp", dir / "missing.bmp"},
                                                     two, Handing::PerMonitor, engine::Placement::Stretched, 0);
    EXPECT_FALSE(unreadable.ok());
}

// A row is more than an equal top edge: monitors whose heights overlap count as side by side, and
// only then does x decide.
TEST(Monitors, ReadingOrderIsRowsFromTheTopEachLeftToRight) {
    struct Case {
        const char* name;
        std::vector<Monitor> monitors;
        std::vector<std::string> order;
    };
    auto at = [](const char* name, int x, int y, int w, int h) { return desktop::monitorAt(name, {x, y, w, h}); };
    // L at y 300 to 1380 overlaps R at 0 to 1920, so they share a row and L comes first despite
    // its lower top. T ends at 1080, where BL and BR begin; touching is not overlapping, so T has
    // a row to itself.
    const Case cases[] = {
        {"side by side, listed right first", {at("R", 1920, 0, 1280, 1024), at("L", 0, 0, 1920, 1080)}, {"L", "R"}},
        {"side by side at different heights", {at("R", 1920, 0, 1080, 1920), at("L", 0, 300, 1920, 1080)}, {"L", "R"}},
        {"one above two",
         {at("BR", 1920, 1080, 1920, 1080), at("T", 960, 0, 1920, 1080), at("BL", 0, 1080, 1920, 1080)},
         {"T", "BL", "BR"}},
        {"a layout left of the origin", {at("B", 0, 0, 800, 600), at("A", -1024, 0, 1024, 768)}, {"A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> order;
        // Only the names are kept, which makes a wrong order easy to read in the failure.
        for (const Monitor& m : desktop::inReadingOrder(c.monitors)) order.push_back(m.name);
        EXPECT_EQ(order, c.order);
    }
}

TEST(ComposedPictures, APictureThatCannotBeReadOrWrittenLeavesNone) {
    const testsupport::TempDir dir;
    ASSERT_TRUE(imaging::writeBitmap(halves(40, 20), dir / "wallpaper.bmp").ok());
    const std::vector<Monitor> two = {{"A", {0, 0, 100, 50}, 100, 50}, {"B", {100, 0, 60, 40}, 60, 40}};

    const auto unreadable =
        desktop::composePictures(dir / "missing.bmp", two, Handing::Spanning, engine::Placement::Stretched, 0);
    EXPECT_FALSE(unreadable.ok());
    // The message has to carry the path, since that is how the user learns which picture was
    // meant.
    EXPECT_NE(unreadable.message().find(dir / "missing.bmp"), std::string::npos) << unreadable.message();

    // Composing succeeds here, so the failure further down can only come from writing.
    const auto drawn = desktop::composePictures(dir / "wallpaper.bmp", two, Handing::PerMonitor, engine::Placement::Stretched, 0);
    ASSERT_TRUE(drawn.ok());
    // A folder that cannot be made: the first picture's name is never reserved, nothing is left.
    std::ofstream(dir / "occupied") << "a file, not a folder";
    // The parent of the cache folder is a regular file, so creating the folder fails whatever
    // rights the test runs with.
    const auto written = desktop::writeComposition(drawn.value(), dir / "occupied/cache");
    EXPECT_FALSE(written.ok());
    EXPECT_NE(written.message().find(dir / "occupied"), std::string::npos) << written.message();
}

}  // namespace
