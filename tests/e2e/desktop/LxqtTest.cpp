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

// Two monitors, as xrandr --setmonitor makes them (1280 x 800 and 1024 x 768 side by side,
// the strip below the second covered by none): pcmanfm-qt draws one window across both,
// and the picture lies centred in each.
TEST_F(LxqtTest, EachMonitorShowsThePictureCentredInItself) {
    session_ = std::make_unique<UserSession>("LXQt", true, QSize(2304, 800));
    // The first takes the server's one output, which replaces the monitor it made for it.
    for (const std::vector<std::string>& monitor : {std::vector<std::string>{"left", "1280/338x800/211+0+0", "screen"},
                                                    std::vector<std::string>{"right", "1024/270x768/203+1280+0", "none"}}) {
        const RunResult set = run({"xrandr", "--setmonitor", monitor[0], monitor[1], monitor[2]});
        ASSERT_EQ(set.exitCode, 0) << set.output;
    }
    ASSERT_NO_FATAL_FAILURE(startDesktop());
    const std::string bitmap = session_->home() + "/wallpaper.bmp";
    saveBmp(splitPicture(kPictureSize, kPictureSplit), bitmap);
    ASSERT_NO_FATAL_FAILURE(setWallpaper(*session_, Shown::Centred, bitmap));
    // The 200 x 100 picture's corner: 540,350 on the left monitor, 1692,334 on the right.
    struct Sample {
        QPoint at;
        QRgb want;
    };
    const Sample samples[] = {{{560, 360}, qRgb(255, 0, 0)},  {{700, 440}, qRgb(255, 255, 255)},
                              {{1712, 344}, qRgb(255, 0, 0)}, {{1852, 424}, qRgb(255, 255, 255)},
                              {{520, 400}, qRgb(0, 0, 0)},    {{1672, 384}, qRgb(0, 0, 0)},
                              {{1792, 790}, qRgb(0, 0, 0)}};
    QImage screen;
    const auto shown = [&] {
        screen = grabRootWindow();
        for (const Sample& s : samples)
            if (screen.size() != QSize(2304, 800) || !closeColor(screen.pixel(s.at), s.want, 24)) return false;
        return true;
    };
    const bool matched = waitUntil(shown, std::chrono::seconds(10));
    screen.save("LxqtTest-two-monitors.png");
    ASSERT_TRUE(matched) << "screen kept in LxqtTest-two-monitors.png";
}

}  // namespace
