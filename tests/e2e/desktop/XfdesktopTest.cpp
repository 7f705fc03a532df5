// XFCE: xfdesktop drawing the desktop under Xvfb, reading its backdrops from xfconfd
// (started on demand by the session bus) as in an XFCE session; the picture is read
// back from the root window.

#include "RealDesktop.h"
#include "XInspect.h"

using namespace desktoptest;

namespace {

class XfdesktopTest : public RealDesktopTest {
protected:
    void startDesktop(const ScreenLayout& layout) {
        ASSERT_NO_FATAL_FAILURE(startXSession("XFCE", layout));
        startProgram({"xfdesktop", "--disable-wm-check"}, "xfdesktop.log");
        // Up once it has written the backdrop of the monitor it draws.
        const auto backdrops = [] {
            const RunResult listed = run({"xfconf-query", "-c", "xfce4-desktop", "-l"});
            std::size_t found = 0;
            for (std::size_t at = 0; (at = listed.output.find("/last-image", at)) != std::string::npos; ++at) ++found;
            return found;
        };
        ASSERT_NO_FATAL_FAILURE(expectStarted(
            "xfdesktop", [&] { return backdrops() >= 1 && hasTopLevelWindow("xfdesktop", "Xfdesktop"); },
            std::chrono::seconds(20)));
        EXPECT_EQ(detectedDesktop(), "xfce");
    }
};

TEST_F(XfdesktopTest, XfdesktopShowsThePictureInEveryStyle) {
    ASSERT_NO_FATAL_FAILURE(startDesktop(kOneMonitor));
    expectEveryStyleShown(*session_, grabRootWindow);
    // Around a centred picture, xfdesktop's own colour where its backdrop names none.
    expectCentredOnColour(*session_, grabRootWindow, qRgb(0x15, 0x22, 0x33));
}

// xfdesktop keeps a backdrop for each monitor by the name of its output; Xvfb has one output,
// and a monitor made of none is one xfdesktop draws nothing on: the first shows its own picture.
TEST_F(XfdesktopTest, OnTwoMonitorsTheOneOfTheOutputShowsThePictureInItself) {
    ASSERT_NO_FATAL_FAILURE(startDesktop(kTwoMonitors));
    expectEveryStyleShown(*session_, grabRootWindow, ScreenLayout{kTwoMonitors.screen, {kTwoMonitors.monitors[0]}});
}

}  // namespace
