// Helper programs get their arguments byte for byte, never through a shell.

#include "desktop/Process.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace desktop;

namespace {

// Each entry would change if a shell or a text conversion touched it. None holds a NUL byte,
// because a program's argument ends at one. The detached test below picks entry 3 by its index, so
// the order matters.
const std::vector<std::string> kHostileArguments = {
    "a path with spaces", "quote\"s and 'apostrophes'", "$HOME", "; touch /tmp/trevanic-injected",
    "new\nline", std::string("\xff\xfe not UTF-8"), "$(id)", "-starts-with-dash",
};

TEST(Process, ArgumentsArriveUnchanged) {
    const std::string printf = findProgram("printf");
    ASSERT_FALSE(printf.empty());
    // printf repeats its format until the arguments run out, so each comes out with a NUL behind
    // it: "a" and "b c" give a, NUL, b c, NUL. A newline could not mark the ends, because one
    // argument holds a newline itself.
    std::vector<std::string> argv{printf, "%s\\0"};
    argv.insert(argv.end(), kHostileArguments.begin(), kHostileArguments.end());
    const ProgramRun run = runProgram(argv, std::chrono::seconds(10));
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_EQ(run.exitCode, 0);
    std::string want;
    for (const auto& arg : kHostileArguments) want += arg + '\0';
    EXPECT_EQ(run.errorOutput, want);
}

TEST(Process, ReportsExitStatusAndTimeout) {
    const ProgramRun failing = runProgram({findProgram("false")}, std::chrono::seconds(10));
    EXPECT_EQ(failing.exitCode, 1);
    // Left alone this would run for 30 seconds, so only the 200 ms limit can end the call early.
    const ProgramRun slow = runProgram({findProgram("sleep"), "30"}, std::chrono::milliseconds(200));
    EXPECT_TRUE(slow.timedOut);
    const ProgramRun missing = runProgram({"/nonexistent/program"}, std::chrono::seconds(1));
    EXPECT_FALSE(missing.started);
    EXPECT_NE(missing.error.find("/nonexistent/program"), std::string::npos) << missing.error;
}

TEST(Process, DetachedProgramRunsOnItsOwnAndLogs) {
    const std::string log = (std::filesystem::temp_directory_path() / "trevanic-detached-test.log").string();
    const std::string sh = findProgram("sh");
    // The script's text is our own constant; the hostile bytes travel only as "$1".
    const DetachedStart started =
        startDetached({sh, "-c", "printf '%s' \"$1\"; exec sleep 30", "sh", kHostileArguments[3]}, log);
    ASSERT_GT(started.pid, 0) << started.error;
    EXPECT_TRUE(processAlive(started.pid));
    EXPECT_NE(processStartTime(started.pid), 0u);
    // exec replaces the shell under the same pid, so the name turns to sleep only once printf has
    // finished and the log is complete. Reading the log before that could find it empty. 250
    // tries, 20 ms apart, allow about 5 seconds.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 250; ++i) {
            if (processName(started.pid) == "sleep") return true;
            ::usleep(20000);
        }
        return false;
    }());
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    EXPECT_EQ(text.str(), kHostileArguments[3]);
    EXPECT_FALSE(std::filesystem::exists("/tmp/trevanic-injected"));
    ::kill(started.pid, SIGKILL);
    std::filesystem::remove(log);
}

TEST(Process, DetachedStartReportsAProgramThatCannotRun) {
    const DetachedStart started = startDetached({"/nonexistent/swaybg"}, "/dev/null");
    EXPECT_EQ(started.pid, -1);
    EXPECT_NE(started.error.find("No such file"), std::string::npos) << started.error;
}

TEST(Process, WatchedProgramTellsHowItEnded) {
    const std::string sh = findProgram("sh");
    for (const int code : {0, 3}) {
        SCOPED_TRACE(code);
        // The second "sh" becomes $0 and the code arrives as "$1". The short sleep keeps the
        // program running for the processAlive check.
        WatchedStart started = startWatched({sh, "-c", "sleep 0.1; exit \"$1\"", "sh", std::to_string(code)});
        ASSERT_GT(started.pid, 0) << started.error;
        ASSERT_GE(started.endFd, 0);
        EXPECT_TRUE(processAlive(started.pid)) << "still running";
        // A result of 1 means the descriptor became ready; 0 would mean 10 seconds passed without
        // an end. Only then is the exit code collected, which also resets endFd to -1.
        pollfd ended{started.endFd, POLLIN, 0};
        ASSERT_EQ(::poll(&ended, 1, 10000), 1) << "the descriptor says when it ends";
        EXPECT_EQ(finishWatched(started), code);
        EXPECT_EQ(started.endFd, -1);
    }
    WatchedStart missing = startWatched({"/nonexistent/xdg-open"});
    EXPECT_EQ(missing.pid, -1);
    EXPECT_NE(missing.error.find("No such file"), std::string::npos) << missing.error;
}

}  // namespace
