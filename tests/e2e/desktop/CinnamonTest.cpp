// Cinnamon: its shell (cinnamon) and its settings daemon's background plug-in
// (csd-background) under Xvfb, reading the background from dconf as in a Cinnamon
// session; the picture is read back from the root window. The full session manager
// takes seconds to start here, so a stand-in answers the two calls csd-background
// makes of it.

#include "RealDesktop.h"
#include "XInspect.h"

#include <fstream>

using namespace desktoptest;

namespace {

class CinnamonTest : public RealDesktopTest {
protected:
    void startDesktop(const ScreenLayout& layout) {
        ASSERT_NO_FATAL_FAILURE(startXSession("X-Cinnamon", layout));
        Child manager({SESSION_MANAGER_STANDIN}, 1, "/dev/null");
        ASSERT_EQ(manager.readLine(std::chrono::seconds(20)), "ready");
        programs_.push_back(std::move(manager));
        startProgram({"cinnamon", "--replace"}, "cinnamon.log");
        startProgram({CSD_BACKGROUND}, "csd-background.log");
        // csd-background publishes the picture it drew for the shell to show; a change made
        // before the shell says it has started can be lost.
        const auto shellStarted = [] {
            std::ifstream log("cinnamon.log");
            for (std::string line; std::getline(log, line);)
                if (line.find("Cinnamon took") != std::string::npos) return true;
            return false;
        };
        // On a busy machine the shell paints its first frame seconds after it says it has started:
        // until its panel shows at the bottom, nothing it is handed shows either.
        const auto panelShown = [&] {
            const QImage screen = grabRootWindow();
            return !screen.isNull() && qGray(screen.pixel(layout.screen.width() / 2, layout.screen.height() - 10)) > 40;
        };
        ASSERT_NO_FATAL_FAILURE(expectStarted(
            "cinnamon and csd-background",
            [&] { return rootPixmapProperty("_XROOTPMAP_ID") != 0 && shellStarted() && panelShown(); },
            std::chrono::seconds(40)));
        EXPECT_EQ(detectedDesktop(), "cinnamon");
    }
};

TEST_F(CinnamonTest, CinnamonShowsThePictureInEveryStyle) {
    ASSERT_NO_FATAL_FAILURE(startDesktop(kOneMonitor));
    expectEveryStyleShown(*session_, grabRootWindow);
}

// Cinnamon draws each monitor from the one picture on its own: the largest is handed its own
// picture, which the others show zoomed to cover them.
TEST_F(CinnamonTest, OnTwoMonitorsTheLargestShowsThePictureInItself) {
    ASSERT_NO_FATAL_FAILURE(startDesktop(kTwoMonitors));
    expectEveryStyleShown(*session_, grabRootWindow, ScreenLayout{kTwoMonitors.screen, {kTwoMonitors.monitors[0]}});
}

}  // namespace
