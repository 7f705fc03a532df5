// LXDE: pcmanfm drawing the desktop under Xvfb, handed each change over its socket in
// the runtime folder as in an LXDE session; the picture is read back from the root window.

#include "RealDesktop.h"
#include "XInspect.h"

#include <filesystem>

using namespace desktoptest;

namespace {

class LxdeTest : public RealDesktopTest {};

TEST_F(LxdeTest, PcmanfmShowsThePictureInEveryStyle) {
    session_ = std::make_unique<UserSession>("LXDE", true);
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
    expectEveryStyleShown(*session_, grabRootWindow);
}

}  // namespace
