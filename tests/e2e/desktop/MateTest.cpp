// MATE: caja drawing the desktop under Xvfb, reading the background from dconf as in
// a MATE session; the picture is read back from the root window.

#include "RealDesktop.h"
#include "XInspect.h"

using namespace desktoptest;

namespace {

class MateTest : public RealDesktopTest {
protected:
    void startDesktop(const ScreenLayout& layout) {
        ASSERT_NO_FATAL_FAILURE(startXSession("MATE", layout));
        // Without --force-desktop caja leaves the desktop to a session it does not see here.
        startProgram({"caja", "-n", "--force-desktop"}, "caja.log");
        // Ready once it has drawn its background, which it does after reading the settings
        // it then follows: a change made before that is lost on a busy machine.
        ASSERT_NO_FATAL_FAILURE(expectStarted(
            "caja",
            [] { return hasTopLevelWindow("desktop_window", "Caja") && rootPixmapProperty("_XROOTPMAP_ID") != 0; },
            std::chrono::seconds(20)));
        EXPECT_EQ(detectedDesktop(), "mate");
    }
};

TEST_F(MateTest, CajaShowsThePictureInEveryStyle) {
    ASSERT_NO_FATAL_FAILURE(startDesktop(kOneMonitor));
    expectEveryStyleShown(*session_, grabRootWindow);
}

TEST_F(MateTest, EachOfTwoMonitorsShowsThePictureInItself) {
    ASSERT_NO_FATAL_FAILURE(startDesktop(kTwoMonitors));
    expectEveryStyleShown(*session_, grabRootWindow, kTwoMonitors);
    expectEachMonitorShowsItsOwnPicture(*session_, grabRootWindow, kTwoMonitors);
}

}  // namespace
