// LXDE and LXQt: what the real desktops (LxdeTest, LxqtTest) cannot show. A stand-in
// program of the same name records the argument vector it is given, or refuses.

#include "TestSession.h"
#include "desktop/DesktopWallpaper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace desktoptest;
using engine::Placement;
namespace fs = std::filesystem;

namespace {

// Members are initialised in the order they are declared: bin_ and record_ are built from
// session_'s home and path_ from bin_, so session_ has to stay first and path_ last.
class PcmanfmTest : public ::testing::Test {
protected:
    IsolatedSession session_{nullptr};
    std::string bin_ = session_.home() + "/bin";
    std::string record_ = session_.home() + "/arguments";
    // Only the stand-ins: the real programs are installed too.
    ScopedEnv path_{"PATH", bin_};

    // Writes each argument followed by a NUL, then exits with `status`.
    void installStandIn(const char* program, int status) {
        fs::create_directories(bin_);
        const std::string file = bin_ + "/" + program;
        // The shell's printf repeats its format for each argument, so a and b are recorded as a,
        // NUL, b, NUL, and a newline inside an argument cannot be taken for a separator. The
        // redirection truncates the record, so a run replaces the one before it. The unnamed
        // stream closes the file at the end of this statement, before the script can be run.
        std::ofstream(file) << "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$TREVANIC_TEST_RECORD\"\n"
                            << "echo 'cannot talk to the desktop' >&2\nexit " << status << "\n";
        fs::permissions(file, fs::perms::owner_all);
    }

    // Splits the record at its NULs. A record that does not exist puts nothing into the stream,
    // which gives an empty list.
    std::vector<std::string> recordedArguments() const {
        std::stringstream text;
        text << std::ifstream(record_).rdbuf();
        std::vector<std::string> args;
        std::string arg;
        while (std::getline(text, arg, '\0')) args.push_back(arg);
        return args;
    }
};

TEST_F(PcmanfmTest, HandsThePictureAndModeAsSingleArguments) {
    ScopedEnv record("TREVANIC_TEST_RECORD", record_);
    // An awkward cache folder: the handed name carries its bytes.
    const std::string cache = session_.home() + "/-x 'quote\" $HOME;\nnew\xff";
    ScopedEnv cacheHome("XDG_CACHE_HOME", cache);
    const std::string bitmap = session_.home() + "/wallpaper.bmp";
    saveBmp(quadrantPicture(8, 8), bitmap);
    struct Case {
        const char* desktop;
        const char* program;
        Placement placement;
        const char* mode;
    };
    const Case cases[] = {
        {"lxde", "pcmanfm", Placement::Centered, "--wallpaper-mode=center"},
        {"lxqt", "pcmanfm-qt", Placement::Tiled, "--wallpaper-mode=tile"},
        {"lxde", "pcmanfm", Placement::Stretched, "--wallpaper-mode=stretch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.mode);
        installStandIn(c.program, 0);
        ScopedEnv desktop("TREVANIC_DESKTOP", c.desktop);
        const auto result = desktop::setDesktopWallpaper(bitmap, c.placement);
        ASSERT_TRUE(result.ok()) << result.message();
        const auto args = recordedArguments();
        ASSERT_EQ(args.size(), 2u);
        const std::string prefix = "--set-wallpaper=";
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        ASSERT_EQ(args[0].rfind(prefix, 0), 0u) << args[0];
        const std::string handed = args[0].substr(prefix.size());
        EXPECT_EQ(fs::path(handed).parent_path(), cache + "/trevanic");
        // Compares the files the two names lead to, not the names: a link to the bitmap passes,
        // while a copy of it would not.
        EXPECT_TRUE(fs::equivalent(handed, bitmap));
        EXPECT_EQ(args[1], c.mode);
    }
}

// An empty path asks for a blank desktop, which must reach the program as the colour mode alone,
// with no picture argument. The refusals then check that the exit status and the program's stderr
// text both end up in the message.
TEST_F(PcmanfmTest, BlankAndRefusal) {
    ScopedEnv record("TREVANIC_TEST_RECORD", record_);
    ScopedEnv desktop("TREVANIC_DESKTOP", "lxde");
    installStandIn("pcmanfm", 0);
    ASSERT_TRUE(desktop::setDesktopWallpaper({}, Placement::Centered).ok());
    EXPECT_EQ(recordedArguments(), std::vector<std::string>{"--wallpaper-mode=color"});

    installStandIn("pcmanfm", 3);
    const auto refused = desktop::setDesktopWallpaper({}, Placement::Centered);
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.message().find("exit status 3"), std::string::npos) << refused.message();
    EXPECT_NE(refused.message().find("cannot talk to the desktop"), std::string::npos) << refused.message();

    fs::remove(bin_ + "/pcmanfm");
    ScopedEnv withoutSystemPrograms("PATH", bin_);  // a real pcmanfm may be installed here
    const auto missing = desktop::setDesktopWallpaper({}, Placement::Centered);
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.message().find("pcmanfm is not installed"), std::string::npos) << missing.message();
}

}  // namespace
