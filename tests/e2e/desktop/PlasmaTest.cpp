// KDE Plasma 5.27: plasmashell drawing the desktop under Xvfb with the variables a
// Plasma session sets, changed over its scripting call on the session bus; the picture
// is read back from the root window.

#include "RealDesktop.h"

#include <cstdlib>

using namespace desktoptest;

namespace {

// The number of desktops the shell's scripting reports, 0 while it cannot answer.
int plasmaDesktops() {
    const RunResult printed = run({"gdbus", "call", "--session", "-d", "org.kde.plasmashell", "-o", "/PlasmaShell",
                                   "-m", "org.kde.PlasmaShell.evaluateScript", "print(desktops().length)"});
    // "('1',)"
    const auto quote = printed.output.find('\'');
    return printed.exitCode == 0 && quote != std::string::npos ? std::atoi(printed.output.c_str() + quote + 1) : 0;
}

class PlasmaTest : public RealDesktopTest {
protected:
    ScopedEnv qtOnX_{"QT_QPA_PLATFORM", "xcb"};
    ScopedEnv fullSession_{"KDE_FULL_SESSION", "true"};
    ScopedEnv sessionVersion_{"KDE_SESSION_VERSION", "5"};

    void startDesktop() {
        ASSERT_NO_FATAL_FAILURE(startXSession("KDE", kOneMonitor));
        startProgram({"plasmashell", "--no-respawn"}, "plasmashell.log");
        ASSERT_NO_FATAL_FAILURE(
            expectStarted("plasmashell", [] { return plasmaDesktops() >= 1; }, std::chrono::seconds(30)));
        EXPECT_EQ(detectedDesktop(), "kde");
    }
};

TEST_F(PlasmaTest, PlasmashellShowsThePictureInEveryStyle) {
    ASSERT_NO_FATAL_FAILURE(startDesktop());
    expectEveryStyleShown(*session_, grabRootWindow);
}

// Plasma's Qt 5 sees no monitor xrandr --setmonitor makes; its two outputs are kwin_wayland's
// (tests/e2e/test_monitors.py).

}  // namespace
