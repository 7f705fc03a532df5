// The bare X11 back end against a real Xvfb: the root window's pixels, the two
// pixmap properties, the pixmap's life after the setter exits, and its freeing.

#include "TestSession.h"
#include "XInspect.h"
#include "desktop/DesktopWallpaper.h"

#include <QGuiApplication>
#include <fstream>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace desktoptest;
using engine::Placement;

namespace {

// The sample coordinates in X11RootTest are worked out for this screen size: the small picture's
// corner comes from (320 - 100) / 2 = 110 and (200 - 60) / 2 = 70. A change here means working out
// those samples again.
constexpr int kScreenW = 320, kScreenH = 200;
constexpr QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255),
               kWhite = qRgb(255, 255, 255), kBlack = qRgb(0, 0, 0);

struct Sample {
    int x, y;
    QRgb want;
};

// The size is checked first and fatally, because a sample beyond the image's edge would have no
// pixel to compare. The samples use EXPECT, so one run reports each wrong pixel with its place. A
// fatal failure here returns from this helper alone, and the calling test goes on.
void expectPixels(const QImage& screen, const std::vector<Sample>& samples, QSize size = {kScreenW, kScreenH}) {
    ASSERT_EQ(screen.size(), size);
    for (const auto& s : samples) {
        const QRgb have = screen.pixel(s.x, s.y);
        EXPECT_TRUE(closeColor(have, s.want)) << "at " << s.x << "," << s.y << ": " << describeColors(have, s.want);
    }
}

class X11RootTest : public ::testing::Test {
protected:
    // Declaration order matters: the picture paths below are built from session_.home(), so
    // session_ must be constructed before them. Destruction runs in reverse, so the X server goes
    // before the session does.
    IsolatedSession session_{"x11"};
    XServer x_{kScreenW, kScreenH};
    std::string small_ = session_.home() + "/small picture.bmp";  // 100 x 60
    std::string large_ = session_.home() + "/large picture.bmp";  // 500 x 300

    void SetUp() override {
        // One picture is smaller than the screen on both axes and the other larger on both, so
        // centring leaves a border around the first and crops the second. The blanks in the file
        // names also go through the tool's command line.
        saveBmp(quadrantPicture(100, 60), small_);
        saveBmp(quadrantPicture(500, 300), large_);
    }
};

TEST_F(X11RootTest, RootShowsWhatEachStyleMust) {
    // Large centred, the crop starts at (500 - 320) / 2 = 90 and (300 - 200) / 2 = 50, so screen
    // pixel 160,100 is picture pixel 250,150, the first white one. Tiled, 319,199 falls on 19,19
    // of a small tile, which is red. The stretched samples stay 10 pixels off the middle lines,
    // where scaling may blend two quadrants.
    struct Case {
        const char* name;
        const char* wallpaperStyle;
        const char* tileWallpaper;
        bool large;
        std::vector<Sample> samples;
    };
    // The picture's quadrants: red, green / blue, white. Small centred sits at 110,70.
    const Case cases[] = {
        {"small centred", "0", "0", false,
         {{0, 0, kBlack}, {319, 199, kBlack}, {110, 70, kRed}, {209, 70, kGreen}, {110, 129, kBlue},
          {209, 129, kWhite}, {160, 100, kWhite}, {109, 70, kBlack}, {210, 129, kBlack}}},
        {"large centred, cropped", "0", "0", true,
         {{0, 0, kRed}, {319, 0, kGreen}, {0, 199, kBlue}, {319, 199, kWhite}, {159, 99, kRed}, {160, 100, kWhite}}},
        {"small tiled, seams at 100 and 60", "0", "1", false,
         {{0, 0, kRed}, {99, 0, kGreen}, {100, 0, kRed}, {0, 59, kBlue}, {0, 60, kRed}, {199, 119, kWhite},
          {200, 120, kRed}, {319, 199, kRed}}},
        {"large tiled shows its top-left part", "0", "1", true,
         {{0, 0, kRed}, {249, 149, kRed}, {250, 150, kWhite}, {319, 0, kGreen}}},
        {"small stretched", "2", "0", false,
         {{10, 10, kRed}, {310, 10, kGreen}, {10, 190, kBlue}, {310, 190, kWhite}, {150, 90, kRed}, {170, 110, kWhite}}},
        {"large stretched", "2", "0", true,
         {{10, 10, kRed}, {310, 10, kGreen}, {10, 190, kBlue}, {310, 190, kWhite}, {150, 90, kRed}, {170, 110, kWhite}}},
        {"a style value the program never writes stretches", "1", "0", false,
         {{10, 10, kRed}, {310, 190, kWhite}}},
    };
    // The cases share one server, so each change after the first also has to replace the wallpaper
    // of the case before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session_.writeDesktopStyle(c.wallpaperStyle, c.tileWallpaper);
        // The real tool, as a user runs it: the pixmap must outlive its process.
        const RunResult set = run({TREVANIC_KIT, "set", c.large ? large_ : small_});
        ASSERT_EQ(set.exitCode, 0) << set.output;
        expectPixels(grabRootWindow(), c.samples);
        const uint32_t pixmap = rootPixmapProperty("_XROOTPMAP_ID");
        // An absent property reads as 0, so without this check two absent properties would pass
        // the comparison below as equal.
        EXPECT_NE(pixmap, 0u);
        EXPECT_EQ(rootPixmapProperty("ESETROOT_PMAP_ID"), pixmap);
        EXPECT_TRUE(pixmapExists(pixmap)) << "the pixmap must survive the setter's exit";
    }
}

// The middle sample, 160,100, is white in the small picture whether it is centred, tiled (tile
// pixel 60,40) or stretched, so black there shows that the picture itself went. The corner 0,0
// alone could not tell, as a centred picture leaves it black anyway.
TEST_F(X11RootTest, BlankClearsThePictureAndTheProperties) {
    ASSERT_EQ(run({TREVANIC_KIT, "set", small_}).exitCode, 0);
    // The id has to be read before the blank, which removes the property; afterwards nothing on
    // the root window names the old pixmap.
    const uint32_t shown = rootPixmapProperty("_XROOTPMAP_ID");
    const RunResult blank = run({TREVANIC_KIT, "blank"});
    ASSERT_EQ(blank.exitCode, 0) << blank.output;
    expectPixels(grabRootWindow(), {{0, 0, kBlack}, {160, 100, kBlack}, {10, 10, kBlack}, {319, 199, kBlack}});
    EXPECT_EQ(rootPixmapProperty("_XROOTPMAP_ID"), 0u);
    EXPECT_EQ(rootPixmapProperty("ESETROOT_PMAP_ID"), 0u);
    EXPECT_FALSE(pixmapExists(shown)) << "blank frees the pixmap it replaced";
}

TEST_F(X11RootTest, RepeatedChangesFreeThePreviousPixmap) {
    ASSERT_TRUE(desktop::setDesktopWallpaper(small_, Placement::Centered).ok());
    // The baseline is taken after the first change, so that the one pixmap on show is counted both
    // here and at the end.
    const int pixmapsAfterFirst = serverPixmaps().count;
    uint32_t previous = rootPixmapProperty("_XROOTPMAP_ID");
    for (int i = 0; i < 50; ++i) {
        // Even rounds set the large picture and odd ones the small, so the picture differs from
        // the one before in every round, the first included. The setter runs in the test's own
        // process here, not through the tool.
        const auto result = desktop::setDesktopWallpaper(i % 2 ? small_ : large_, Placement::Stretched);
        ASSERT_TRUE(result.ok()) << result.message();
        const uint32_t current = rootPixmapProperty("_XROOTPMAP_ID");
        // Were the new pixmap to get the old one's id, the next check would find the current
        // pixmap under the name of the previous one and prove nothing.
        ASSERT_NE(current, previous);
        ASSERT_FALSE(pixmapExists(previous)) << "change " << i << " left the previous pixmap behind";
        previous = current;
    }
    const int pixmapsAfterAll = serverPixmaps().count;
    // The loop follows just the pixmap named by the property. The total over all clients also
    // catches any other pixmap a change might leave on the server.
    EXPECT_EQ(pixmapsAfterAll, pixmapsAfterFirst) << "have " << pixmapsAfterAll << ", want " << pixmapsAfterFirst;
}

TEST_F(X11RootTest, LeavesAnotherSettersLivePixmapWhenTheAtomsDisagree) {
    // A setter that published only _XROOTPMAP_ID keeps its pixmap: it never offered it to be freed.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even when it fails, so the error state has to be
    // asked for; a null check would not do.
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    const xcb_pixmap_t theirs = xcb_generate_id(other);
    xcb_create_pixmap(other, screen->root_depth, theirs, screen->root, 8, 8);
    // The 0 lets the server create the atom if no client has named it yet, and 13 is the length of
    // the name, which xcb takes without its terminator.
    auto* atom = xcb_intern_atom_reply(other, xcb_intern_atom(other, 0, 13, "_XROOTPMAP_ID"), nullptr);
    ASSERT_NE(atom, nullptr);
    xcb_change_property(other, XCB_PROP_MODE_REPLACE, screen->root, atom->atom, XCB_ATOM_PIXMAP, 32, 1, &theirs);
    std::free(atom);
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));  // a round trip: all processed

    const auto result = desktop::setDesktopWallpaper(small_, Placement::Centered);
    ASSERT_TRUE(result.ok()) << result.message();
    // A retained root pixmap is by custom freed by a KillClient request on its id, which closes
    // the client that owns it. A client's pixmaps normally go with its connection, so the next
    // line, which asks over a connection of its own, tests the same thing from the server's side.
    EXPECT_EQ(xcb_connection_has_error(other), 0) << "the other client was killed";
    EXPECT_TRUE(pixmapExists(theirs));
    xcb_disconnect(other);
}

TEST_F(X11RootTest, NeverKillsTheProgramsOwnConnection) {
    // The program's own long-lived connection is Qt's; a pixmap of it named by both
    // atoms must not get that connection killed.
    ScopedEnv platformName("QT_QPA_PLATFORM", "xcb");
    // QGuiApplication keeps references to argc and argv, so both are declared before it and
    // outlive it.
    int argc = 1;
    char name[] = "desktop_x11_tests";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* own = x11->connection();
    // The setter has to know this connection before the change below, where it meets a pixmap that
    // both atoms name and that belongs to this very process.
    desktop::setLongLivedXConnection(own);  // as the window program does at start
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(own)).data;
    const xcb_pixmap_t ours = xcb_generate_id(own);
    xcb_create_pixmap(own, screen->root_depth, ours, screen->root, 8, 8);
    for (const char* atomName : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
        auto* reply = xcb_intern_atom_reply(
            own, xcb_intern_atom(own, 0, static_cast<uint16_t>(std::strlen(atomName)), atomName), nullptr);
        xcb_change_property(own, XCB_PROP_MODE_REPLACE, screen->root, reply->atom, XCB_ATOM_PIXMAP, 32, 1, &ours);
        std::free(reply);
    }
    // xcb only queues requests. Waiting for a reply makes sure that the server has handled the
    // pixmap and both properties before the setter looks at them.
    std::free(xcb_get_input_focus_reply(own, xcb_get_input_focus(own), nullptr));

    const auto result = desktop::setDesktopWallpaper(small_, Placement::Centered);
    ASSERT_TRUE(result.ok()) << result.message();
    // A second round trip, so that a connection the server has closed shows up in the error state
    // read next.
    std::free(xcb_get_input_focus_reply(own, xcb_get_input_focus(own), nullptr));
    EXPECT_EQ(xcb_connection_has_error(own), 0) << "our own connection was killed";
    EXPECT_TRUE(pixmapExists(ours));
    // The connection belongs to app and closes when app leaves scope, so the setter's pointer to
    // it is cleared first.
    desktop::setLongLivedXConnection(nullptr);
}

TEST_F(X11RootTest, WhichNamesTheBareRootWindowAndWhy) {
    // A null value takes the variable out of the environment, so the tool has to detect the
    // desktop by itself.
    ScopedEnv noOverride("TREVANIC_DESKTOP", nullptr);
    const RunResult which = run({TREVANIC_KIT, "which"});
    ASSERT_EQ(which.exitCode, 0) << which.output;
    // The whole output is compared, line breaks and indent included, so any change to the tool's
    // wording has to be made here too.
    EXPECT_EQ(which.output, "x11\n  DISPLAY=" + x_.display() + " with no desktop seen: the bare X root window\n");
}

TEST_F(X11RootTest, ABitmapLaidOutOtherwiseIsDecodedWhole) {
    // Rows top-down (a negative height): read as the kit's bottom-up rows, it would show upside down.
    const QImage picture = quadrantPicture(100, 60);
    // BMP rows are padded to a multiple of 4 bytes. Here 100 * 3 = 300 is one already, so the
    // stride is 300 and the padding added below is empty.
    const uint32_t stride = (100 * 3 + 3) / 4 * 4;
    // These 2 bytes and the thirteen 4-byte fields make up the 54 header bytes. Each field is
    // written low byte first, and planes and bits share one: 1 | 24 << 16 gives the bytes 1, 0,
    // 24, 0. With a stride of 300 the file size comes to 54 + 18000 = 18054.
    std::string bytes = "BM";
    // File size, reserved, pixel offset; header size, width, height, planes and 24 bits, no
    // compression, pixel bytes, resolution, colours.
    for (const uint32_t field : {54 + stride * 60, 0u, 54u, 40u, 100u, static_cast<uint32_t>(-60), 1u | 24u << 16, 0u,
                                 stride * 60, 2835u, 2835u, 0u, 0u})
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(field >> (8 * i)));
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 100; ++x) {
            const QRgb c = picture.pixel(x, y);
            // BMP stores a pixel as blue, green, red.
            bytes += {static_cast<char>(qBlue(c)), static_cast<char>(qGreen(c)), static_cast<char>(qRed(c))};
        }
        bytes.append(stride - 300, '\0');
    }
    const std::string path = session_.home() + "/top-down.bmp";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // tool opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    session_.writeDesktopStyle("2", "0");
    const RunResult set = run({TREVANIC_KIT, "set", path});
    ASSERT_EQ(set.exitCode, 0) << set.output;
    // Upside down, red would change places with blue and green with white, so each of the four
    // samples would fail.
    expectPixels(grabRootWindow(), {{10, 10, kRed}, {310, 10, kGreen}, {10, 190, kBlue}, {310, 190, kWhite}});
}

TEST_F(X11RootTest, UnreadablePictureIsAReasonAndKeepsTheWallpaper) {
    ASSERT_EQ(run({TREVANIC_KIT, "set", small_}).exitCode, 0);
    const uint32_t shown = rootPixmapProperty("_XROOTPMAP_ID");
    const std::string notAPicture = session_.home() + "/not a picture.bmp";
    // The signature is right but the file ends before a full header, so the refusal has to come
    // from the header check and not from the first two bytes.
    std::ofstream(notAPicture) << "BM but nothing more";
    struct Case {
        const char* name;
        std::string path;
        const char* reasonHas;
    };
    const Case cases[] = {
        {"missing file", session_.home() + "/gone.bmp", "gone.bmp"},
        {"damaged file", notAPicture, "cannot be shown: BMP header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult set = run({TREVANIC_KIT, "set", c.path});
        EXPECT_EQ(set.exitCode, 1);
        EXPECT_NE(set.output.find(c.reasonHas), std::string::npos) << set.output;
        // The same id as before means that no new pixmap was published, so the failed attempt left
        // the wallpaper's property as it was.
        EXPECT_EQ(rootPixmapProperty("_XROOTPMAP_ID"), shown);
    }
}

// Two monitors side by side, as xrandr --setmonitor makes them: 1280 x 800 and 1024 x 768,
// on a root of 2304 x 800 whose strip below the second monitor no monitor covers.
class X11RootMonitorsTest : public ::testing::Test {
protected:
    IsolatedSession session_{"x11"};
    // The width is 1280 + 1024 = 2304 and the height that of the taller monitor, which leaves rows
    // 768 to 799 from x 1280 on uncovered.
    XServer x_{2304, 800};
    std::string picture_ = session_.home() + "/wide picture.bmp";  // 300 x 100

    void SetUp() override {
        saveBmp(quadrantPicture(300, 100), picture_);
        // The first takes the server's one output, which replaces the monitor it made for it.
        for (const std::vector<std::string>& monitor :
             {std::vector<std::string>{"left", "1280/338x800/211+0+0", "screen"},
              std::vector<std::string>{"right", "1024/270x768/203+1280+0", "none"}}) {
            // The geometry reads width in pixels/millimetres x height in pixels/millimetres + x +
            // y, so the right monitor starts at x 1280, where the left one ends.
            const RunResult set = run({"xrandr", "--setmonitor", monitor[0], monitor[1], monitor[2]});
            ASSERT_EQ(set.exitCode, 0) << set.output;
        }
        const RunResult listed = run({"xrandr", "--listmonitors"});
        ASSERT_NE(listed.output.find("Monitors: 2"), std::string::npos) << listed.output;
    }
};

TEST_F(X11RootMonitorsTest, EachMonitorShowsThePicturePlacedInItself) {
    // Centred on the right monitor, the corner is 1280 + (1024 - 300) / 2 = 1642 and (768 - 100) /
    // 2 = 334. Tiled, 1429 is the telling sample: it is column 149 of the monitor's own tile,
    // still red, while counted from the root it would be column 229, green. The sample 2000,790
    // lies in the uncovered strip and must stay black in each case.
    struct Case {
        const char* name;
        const char* wallpaperStyle;
        const char* tileWallpaper;
        std::vector<Sample> samples;
    };
    // Quadrants red, green / blue, white. Centred, the picture's corner is at 490,350 on the left
    // monitor and at 1642,334 on the right. Tiles begin at each monitor's corner: 1280 is not a
    // multiple of 300, so tiles begun at the root's corner would show other colours there.
    // Stretched, the picture's halves meet at x 640 and 1792.
    const Case cases[] = {
        {"centred", "0", "0",
         {{490, 350, kRed}, {789, 449, kWhite}, {489, 350, kBlack}, {0, 0, kBlack}, {1642, 334, kRed},
          {1941, 433, kWhite}, {1641, 334, kBlack}, {1942, 433, kBlack}, {2000, 790, kBlack}}},
        {"tiled", "0", "1",
         {{0, 0, kRed}, {1279, 0, kRed}, {1279, 799, kBlue}, {1280, 0, kRed}, {1429, 0, kRed}, {1430, 0, kGreen},
          {1280, 767, kBlue}, {2303, 0, kRed}, {2000, 790, kBlack}}},
        {"stretched", "2", "0",
         {{10, 10, kRed}, {630, 10, kRed}, {650, 10, kGreen}, {1270, 790, kWhite}, {10, 790, kBlue},
          {1290, 10, kRed}, {1782, 10, kRed}, {1802, 10, kGreen}, {2294, 758, kWhite}, {1290, 758, kBlue},
          {2000, 790, kBlack}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session_.writeDesktopStyle(c.wallpaperStyle, c.tileWallpaper);
        const RunResult set = run({TREVANIC_KIT, "set", picture_});
        ASSERT_EQ(set.exitCode, 0) << set.output;
        // The root's size is passed because the default is the 320 x 200 screen of the other
        // fixture.
        expectPixels(grabRootWindow(), c.samples, {2304, 800});
    }
}

}  // namespace
