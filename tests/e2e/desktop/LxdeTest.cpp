// LXDE: pcmanfm drawing the desktop under Xvfb, handed each change over its socket in
// the runtime folder as in an LXDE session; the picture is read back from the root window.

#include "RealDesktop.h"
#include "XInspect.h"

#include <filesystem>

using namespace desktoptest;

namespace {

class LxdeTest : public RealDesktopTest {
protected:
    void startDesktop(const ScreenLayout& layout) {
        ASSERT_NO_FATAL_FAILURE(startXSession("LXDE", layout));
        startProgram({"pcmanfm", "--desktop"}, "pcmanfm.log");
        // Ready once it listens for other instances and its desktop window is up.
        const auto listening = [&] {
            for (const auto& entry : std::filesystem::directory_iterator(session_->runtimeFolder()))
                if (entry.path().filename().string().rfind("pcmanfm-socket-", 0) == 0) return true;
            return false;
        };
        ASSERT_NO_FATAL_FAILURE(expectStarted(
            "pcmanfm", [&] { return listening() && hasTopLevelWindow("pcmanfm", "Pcmanfm"); }, std::chrono::seconds(20)));
        EXPECT_EQ(detectedDesktop(), "lxde");
    }
};

TEST_F(LxdeTest, PcmanfmShowsThePictureInEveryStyle) {
    ASSERT_NO_FATAL_FAILURE(startDesktop(kOneMonitor));
    expectEveryStyleShown(*session_, grabRootWindow);
}

// pcmanfm draws a desktop window on each monitor, but its command line sets the wallpaper of the
// first one only (the others keep what their own settings name): that one shows the picture placed in it.
TEST_F(LxdeTest, OnTwoMonitorsTheFirstShowsThePictureInItself) {
    ASSERT_NO_FATAL_FAILURE(startDesktop(kTwoMonitors));
    expectEveryStyleShown(*session_, grabRootWindow, ScreenLayout{kTwoMonitors.screen, {kTwoMonitors.monitors[0]}});
}

}  // namespace
