// LXQt: pcmanfm-qt drawing the desktop under Xvfb, handed each change over the session
// bus as in an LXQt session; the picture is read back from the root window.

#include "RealDesktop.h"
#include "XInspect.h"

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

    void startDesktop() {
        startProgram({"pcmanfm-qt", "--desktop"}, "pcmanfm-qt.log");
        ASSERT_NO_FATAL_FAILURE(expectStarted(
            "pcmanfm-qt", [] { return pcmanfmOnTheBus() && hasTopLevelWindow("pcmanfm-qt", "pcmanfm-qt"); },
            std::chrono::seconds(20)));
    }
};

TEST_F(LxqtTest, PcmanfmQtShowsThePictureInEveryStyle) {
    session_ = std::make_unique<UserSession>("LXQt", true);
    ASSERT_NO_FATAL_FAILURE(startDesktop());
    EXPECT_EQ(detectedDesktop(), "lxqt");
    expectEveryStyleShown(*session_, grabRootWindow);
}

}  // namespace
