// LXQt: pcmanfm-qt drawing the desktop under Xvfb, started as LXQt's session starts it
// and handed each change over the session bus; the picture is read back from the root window.

#include "RealDesktop.h"
#include "XInspect.h"

#include <filesystem>
#include <fstream>

using namespace desktoptest;

namespace {

bool pcmanfmOnTheBus() {
    const RunResult owned = run({"gdbus", "call", "--session", "-d", "org.freedesktop.DBus", "-o",
                                 "/org/freedesktop/DBus", "-m", "org.freedesktop.DBus.NameHasOwner",
                                 "org.pcmanfm.PCManFM"});
    return owned.output.find("true") != std::string::npos;
}

class LxqtTest : public RealDesktopTest {
protected:
    ScopedEnv qtOnX_{"QT_QPA_PLATFORM", "xcb"};
    // As startlxqt sets them: the profile's defaults (stretched, on black) lie in /usr/share.
    ScopedEnv configDirs_{"XDG_CONFIG_DIRS", "/etc:/etc/xdg:/usr/share"};

    void startDesktop() {
        startProgram({"pcmanfm-qt", "--desktop", "--profile=lxqt"}, "pcmanfm-qt.log");
        ASSERT_NO_FATAL_FAILURE(expectStarted(
            "pcmanfm-qt", [] { return pcmanfmOnTheBus() && hasTopLevelWindow("pcmanfm-qt", "pcmanfm-qt"); },
            std::chrono::seconds(20)));
    }

    // Ends the desktop as a log-out does: it saves its settings on the way out.
    void stopDesktop() {
        programs_.back().stop();
        programs_.pop_back();
        ASSERT_TRUE(waitUntil([] { return !pcmanfmOnTheBus(); }, std::chrono::seconds(5)));
    }

    void restartDesktop() {
        ASSERT_NO_FATAL_FAILURE(stopDesktop());
        startDesktop();
    }

    // The user's own settings of the profile, as its Desktop Preferences would have saved them.
    void writeProfileSettings(const char* wallpaperMode, const char* backgroundColour) const {
        const std::string folder = session_->configHome() + "/pcmanfm-qt/lxqt";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/settings.conf") << "[Desktop]\nWallpaperMode=" << wallpaperMode
                                                 << "\nBgColor=" << backgroundColour << "\n";
    }
};

TEST_F(LxqtTest, PcmanfmQtShowsThePictureInEveryStyle) {
    session_ = std::make_unique<UserSession>("LXQt", true);
    ASSERT_NO_FATAL_FAILURE(startDesktop());
    EXPECT_EQ(detectedDesktop(), "lxqt");
    expectEveryStyleShown(*session_, grabRootWindow);
}

// pcmanfm-qt keeps the picture it was handed across a restart but draws the mode it had
// stored, never the one it was handed: the style must not hang on that mode.
TEST_F(LxqtTest, TheStyleOutlivesARestartOfTheDesktop) {
    session_ = std::make_unique<UserSession>("LXQt", true);
    const std::string bitmap = session_->home() + "/wallpaper.bmp";
    const QImage picture = splitPicture(kPictureSize, kPictureSplit);
    saveBmp(picture, bitmap);
    struct Case {
        const char* name;
        const char* storedMode;  // nullptr: none saved, so LXQt's default
        Shown style;
    };
    for (const Case c : {Case{"lxqt-default", nullptr, Shown::Centred}, Case{"stored-center", "center", Shown::Tiled},
                         Case{"stored-tile", "tile", Shown::Stretched}}) {
        SCOPED_TRACE(c.name);
        if (!programs_.empty()) {
            ASSERT_NO_FATAL_FAILURE(stopDesktop());
        }
        std::filesystem::remove_all(session_->configHome() + "/pcmanfm-qt");
        if (c.storedMode) writeProfileSettings(c.storedMode, "#336699");
        ASSERT_NO_FATAL_FAILURE(startDesktop());
        ASSERT_NO_FATAL_FAILURE(setWallpaper(*session_, c.style, bitmap));
        expectShown(grabRootWindow, c.style, picture, std::string(c.name) + "-set");
        ASSERT_NO_FATAL_FAILURE(restartDesktop());
        expectShown(grabRootWindow, c.style, picture, std::string(c.name) + "-restarted");
    }
}

// Around a centred picture lies the desktop's own background colour, before and after a restart.
TEST_F(LxqtTest, ACentredPictureLiesOnTheDesktopsColour) {
    session_ = std::make_unique<UserSession>("LXQt", true);
    writeProfileSettings("stretch", "#336699");
    ASSERT_NO_FATAL_FAILURE(startDesktop());
    const std::string bitmap = session_->home() + "/wallpaper.bmp";
    const QImage picture = splitPicture(kPictureSize, kPictureSplit);
    saveBmp(picture, bitmap);
    const auto expectCentredOnTheColour = [&](const std::string& step) {
        expectShown(grabRootWindow, Shown::Centred, picture, step);
        const QImage screen = grabRootWindow();
        for (const QPoint around : {QPoint(300, 150), QPoint(1000, 650)})
            EXPECT_TRUE(closeColor(screen.pixel(around), qRgb(0x33, 0x66, 0x99)))
                << step << " at " << around.x() << "," << around.y() << ": " << colorText(screen.pixel(around));
    };
    ASSERT_NO_FATAL_FAILURE(setWallpaper(*session_, Shown::Centred, bitmap));
    expectCentredOnTheColour("colour-set");
    ASSERT_NO_FATAL_FAILURE(restartDesktop());
    expectCentredOnTheColour("colour-restarted");
}

// Two monitors: pcmanfm-qt draws one window across both, and the picture lies in each as the style says.
TEST_F(LxqtTest, EachOfTwoMonitorsShowsThePictureInItself) {
    ASSERT_NO_FATAL_FAILURE(startXSession("LXQt", kTwoMonitors));
    ASSERT_NO_FATAL_FAILURE(startDesktop());
    // First: after the blank that ends the styles, pcmanfm-qt 1.2 keeps drawing its colour alone until
    // it restarts, whatever mode it is handed (see the README).
    expectEachMonitorShowsItsOwnPicture(*session_, grabRootWindow, kTwoMonitors);
    expectEveryStyleShown(*session_, grabRootWindow, kTwoMonitors);
}

}  // namespace
