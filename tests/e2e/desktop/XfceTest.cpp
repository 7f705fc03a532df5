// XFCE against a real xfconfd, started on demand by a private session bus; and
// xfdesktop itself drawing the picture under Xvfb.

#include "TestSession.h"
#include "desktop/DesktopWallpaper.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace desktoptest;
using engine::Placement;
namespace fs = std::filesystem;

namespace {

// The path is made of the output's name, here "screen", after "monitor", and the workspace's
// number. It is the backdrop of the one output these tests run with.
constexpr const char* kScreenBackdrop = "/backdrop/screen0/monitorscreen/workspace0";

// The property as xfconfd holds it, with its D-Bus type: "<3>" is an int32, "<'x'>" a string.
std::string property(const std::string& name) {
    // gdbus prints the value with its type, which lets the tests tell an int32 from a string. Any
    // failed call reads as "missing", a bus that does not answer included.
    RunResult got = run({"gdbus", "call", "--session", "-d", "org.xfce.Xfconf", "-o", "/org/xfce/Xfconf", "-m",
                         "org.xfce.Xfconf.GetProperty", "xfce4-desktop", name});
    if (got.exitCode != 0) return "missing";
    // "(<3>,)\n" -> "<3>"
    const auto open = got.output.find('<');
    // Searched from the end, so that a ">" within a path does not cut the value short.
    const auto close = got.output.rfind('>');
    return open == std::string::npos ? got.output : got.output.substr(open, close - open + 1);
}

std::string quoted(const std::string& path) { return "<'" + path + "'>"; }

// The -n and -t options create the property with the given type. A failed ASSERT leaves this
// helper only, not the test that called it.
void createProperty(const std::string& name, const char* type, const std::string& value) {
    const RunResult made = run({"xfconf-query", "-c", "xfce4-desktop", "-p", name, "-n", "-t", type, "-s", value});
    ASSERT_EQ(made.exitCode, 0) << made.output;
}

class XfceTest : public ::testing::Test {
protected:
    // bitmap_ is built from session_.home(), so session_ comes first. Destruction runs the other
    // way: the bus goes, then the X server, then the session.
    IsolatedSession session_{"xfce"};
    XServer x_{320, 200};
    SessionBusDaemon bus_;
    std::string bitmap_ = session_.home() + "/wallpaper.bmp";

    // At 64 x 40 the bitmap is smaller than the 320 x 200 screen, so a picture composed for the
    // monitor can be told from the bitmap by its size.
    void SetUp() override { saveBmp(quadrantPicture(64, 40), bitmap_); }

    // Two backdrops a user's earlier monitors left, each with a picture of its own.
    static std::vector<std::string> backdropsOfMonitorsGoneNow() {
        // Neither output name is that of the test server, whose output is "screen", so these
        // backdrops belong to monitors that are not connected.
        const std::vector<std::string> folders = {"/backdrop/screen0/monitorHDMI-1/workspace0",
                                                  "/backdrop/screen0/monitorDP-2/workspace3"};
        for (const auto& folder : folders) {
            createProperty(folder + "/last-image", "string", "/usr/share/backgrounds/old.png");
            // The tests expect styles from 0 to 3, so a 5 left standing shows that the setter
            // passed this backdrop over.
            createProperty(folder + "/image-style", "int", "5");
        }
        return folders;
    }

    // The one picture of ours in the cache folder, which the desktop was handed.
    std::string handedPicture() const {
        if (!fs::exists(session_.cacheFolder())) return "none";
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(session_.cacheFolder()))
            if (entry.path().filename().string().rfind("wallpaper-", 0) == 0) found.push_back(entry.path().string());
        // Exactly one picture may be there, so an earlier one still in the folder counts as a
        // failure too. The words returned otherwise match no stored path, which makes the
        // comparison in the calling test fail.
        return found.size() == 1 ? found[0] : "none or several";
    }
};

TEST_F(XfceTest, CreatesTheBackdropOfEachOutputAndWorkspaceWhenNoneExists) {
    // The number of workspaces is read from this root property. The test starts no window manager
    // to set it, so it is written by hand; 2 asks for workspace0 and workspace1.
    const RunResult workspaces =
        run({"xprop", "-root", "-f", "_NET_NUMBER_OF_DESKTOPS", "32c", "-set", "_NET_NUMBER_OF_DESKTOPS", "2"});
    ASSERT_EQ(workspaces.exitCode, 0) << workspaces.output;
    const auto result = desktop::setDesktopWallpaper(bitmap_, Placement::Centered);
    ASSERT_TRUE(result.ok()) << result.message();
    for (const char* folder : {"/backdrop/screen0/monitorscreen/workspace0", "/backdrop/screen0/monitorscreen/workspace1"}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(property(std::string(folder) + "/last-image"), quoted(handedPicture()));
        // The placement is already drawn into the composed picture, so the style is 3 although
        // Centered was asked for.
        EXPECT_EQ(property(std::string(folder) + "/image-style"), "<3>") << "stretched: drawn as it is";
    }
    EXPECT_EQ(bitmapSize(handedPicture()), QSize(320, 200)) << "composed at the monitor's size";
}

TEST_F(XfceTest, EveryBackdropGetsThePictureAndAMonitorWithoutOneGetsItsOwn) {
    const std::vector<std::string> folders = backdropsOfMonitorsGoneNow();
    const auto result = desktop::setDesktopWallpaper(bitmap_, Placement::Tiled);
    ASSERT_TRUE(result.ok()) << result.message();
    // Monitors not connected now keep a picture of the one that is, until they come back.
    for (const auto& folder : {folders[0], folders[1], std::string(kScreenBackdrop)}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(property(folder + "/last-image"), quoted(handedPicture()));
        // Style 3 again, though the placement is Tiled: the tiles are in the composed picture.
        EXPECT_EQ(property(folder + "/image-style"), "<3>");
    }
}

// Where the monitors cannot be read (no X server to ask), every backdrop gets the bitmap itself,
// in the style's own image-style.
TEST_F(XfceTest, WithoutItsMonitorsEveryBackdropGetsTheBitmapInTheStyle) {
    const std::vector<std::string> folders = backdropsOfMonitorsGoneNow();
    // Only the variable goes; the X server runs on. The properties are still reachable, because
    // xfconfd is asked over the session bus.
    ScopedEnv noDisplay("DISPLAY", nullptr);
    struct Case {
        const char* name;
        bool blank;
        Placement placement;
        const char* style;
    };
    const Case cases[] = {
        {"centred", false, Placement::Centered, "<1>"},
        {"tiled", false, Placement::Tiled, "<2>"},
        {"stretched", false, Placement::Stretched, "<3>"},
        {"blank keeps the picture's name, shows none", true, Placement::Stretched, "<0>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before the change, for the blank case: it must leave the name that the row before
        // it stored.
        const std::string before = property(folders[0] + "/last-image");
        const auto result = desktop::setDesktopWallpaper(c.blank ? std::string() : bitmap_, c.placement);
        ASSERT_TRUE(result.ok()) << result.message();
        for (const auto& folder : folders) {
            EXPECT_EQ(property(folder + "/image-style"), c.style);
            EXPECT_EQ(property(folder + "/last-image"), c.blank ? before : quoted(handedPicture()));
        }
        if (!c.blank) {
            // equivalent compares the identity of the files, not their bytes, so a copy of the
            // bitmap would fail while a link to it passes.
            EXPECT_TRUE(fs::equivalent(handedPicture(), bitmap_));
        }
        // With no monitor known there is no output to name a new backdrop after, so the two old
        // ones must remain the only ones.
        EXPECT_EQ(property(std::string(kScreenBackdrop) + "/last-image"), "missing");
    }
}

// A change of monitors composes the picture again only while the desktop still shows Trevanic's.
TEST_F(XfceTest, ShownAgainOnlyWhileTheDesktopShowsTheLastChange) {
    ASSERT_TRUE(desktop::setDesktopWallpaper(bitmap_, Placement::Centered).ok());
    // The name is kept because the next call replaces the picture, and handedPicture() can then
    // tell only the new one.
    const std::string first = handedPicture();
    const auto again = desktop::showWallpaperAgain(bitmap_, Placement::Centered);
    ASSERT_TRUE(again.ok()) << again.message();
    // ok() says that the call met no error; value() says whether the picture was shown again.
    // Leaving the desktop alone is thus a success with the value false, as the two later parts
    // expect.
    EXPECT_TRUE(again.value());
    EXPECT_NE(handedPicture(), first) << "composed anew";
    EXPECT_EQ(property(std::string(kScreenBackdrop) + "/last-image"), quoted(handedPicture()));

    // The user picks another picture in XFCE's own settings: it stays.
    const RunResult chosen = run({"xfconf-query", "-c", "xfce4-desktop", "-p", std::string(kScreenBackdrop) + "/last-image",
                                  "-s", "/usr/share/backgrounds/theirs.png"});
    ASSERT_EQ(chosen.exitCode, 0) << chosen.output;
    const auto left = desktop::showWallpaperAgain(bitmap_, Placement::Centered);
    ASSERT_TRUE(left.ok()) << left.message();
    EXPECT_FALSE(left.value());
    EXPECT_EQ(property(std::string(kScreenBackdrop) + "/last-image"), quoted("/usr/share/backgrounds/theirs.png"));

    // After a blank nothing of Trevanic's is shown, and nothing is composed again.
    ASSERT_TRUE(desktop::setDesktopWallpaper(bitmap_, Placement::Centered).ok());
    ASSERT_TRUE(desktop::setDesktopWallpaper({}, Placement::Centered).ok());
    const auto blank = desktop::showWallpaperAgain(bitmap_, Placement::Centered);
    ASSERT_TRUE(blank.ok()) << blank.message();
    EXPECT_FALSE(blank.value());
    EXPECT_EQ(property(std::string(kScreenBackdrop) + "/image-style"), "<0>");
}

TEST_F(XfceTest, XfdesktopShowsThePicture) {
    // No window manager runs in this test, and the option keeps xfdesktop from waiting for one.
    Child xfdesktop({"xfdesktop", "--disable-wm-check"}, -1, session_.home() + "/xfdesktop.log");
    // Up once it has written the backdrop of the output it draws.
    ASSERT_TRUE(waitUntil([] { return property(std::string(kScreenBackdrop) + "/last-image") != "missing"; },
                          std::chrono::seconds(30)))
        << "xfdesktop did not start; see " << session_.home() << "/xfdesktop.log";
    const auto result = desktop::setDesktopWallpaper(bitmap_, Placement::Stretched);
    ASSERT_TRUE(result.ok()) << result.message();
    // Declared outside the lambda so that the last grab is still there for the failure message at
    // the end.
    QImage screen;
    // xfdesktop redraws in its own time after the property changes, so the root is grabbed again
    // until three corners match or 20 seconds pass. The result is checked at the end, so the
    // refusal below is tested even if the picture never came.
    const bool shown = waitUntil(
        [&] {
            screen = grabRootWindow();
            // The null check comes first, as a null image has no pixels to read.
            return !screen.isNull() && closeColor(screen.pixel(10, 10), qRgb(255, 0, 0), 24) &&
                   closeColor(screen.pixel(310, 190), qRgb(255, 255, 255), 24) &&
                   closeColor(screen.pixel(10, 190), qRgb(0, 0, 255), 24);
        },
        std::chrono::seconds(20));
    ASSERT_FALSE(screen.isNull());
    // Its window covers the root: a root background there would be a change nobody sees.
    ScopedEnv bareX11("TREVANIC_DESKTOP", "x11");
    const auto hidden = desktop::setDesktopWallpaper(bitmap_, Placement::Stretched);
    EXPECT_FALSE(hidden.ok());
    EXPECT_NE(hidden.message().find("xfdesktop"), std::string::npos) << hidden.message();
    EXPECT_TRUE(shown) << "top-left " << describeColors(screen.pixel(10, 10), qRgb(255, 0, 0)) << "; bottom-right "
                       << describeColors(screen.pixel(310, 190), qRgb(255, 255, 255));
}

TEST_F(XfceTest, RefusalsComeBackAsReasons) {
    // The byte E9 with no continuation bytes after it is not valid UTF-8, and a D-Bus string must
    // be UTF-8. As the cache folder's name it becomes part of the path of the picture handed over.
    const std::string notUtf8Cache = session_.home() + "/caf\xe9";
    struct Case {
        const char* name;
        const char* busAddress;
        const char* cacheHome;  // nullptr: the session's own
        const char* reasonHas;
    };
    const Case cases[] = {
        {"no session bus", nullptr, nullptr, "session bus"},
        {"a session bus that is gone", "unix:path=/nonexistent/bus", nullptr, "session bus"},
        {"a picture path XFCE cannot store", bus_.address().c_str(), notUtf8Cache.c_str(), "UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null address removes the variable. The first two rows fail on reaching the bus, while
        // the third has a working bus and must fail on the path instead.
        ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", c.busAddress);
        ScopedEnv cache("XDG_CACHE_HOME", c.cacheHome ? std::string(c.cacheHome) : session_.home() + "/cache");
        const auto result = desktop::setDesktopWallpaper(bitmap_, Placement::Centered);
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.message().find(c.reasonHas), std::string::npos) << result.message();
    }
}

}  // namespace
