// Helper programs get their arguments byte for byte, never through a shell.

#include "base/Process.h"
#include "base/ProcessInfo.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace base;

namespace {

// Used by several tests below. The detached test picks entry 3, the "; touch" one, by its index
// and then looks for the file it names, so the order matters.
const std::vector<std::string> kHostileArguments = {
    "a path with spaces", "quote\"s and 'apostrophes'", "$HOME", "; touch /tmp/trevanic-injected",
    "new\nline", std::string("\xff\xfe not UTF-8"), "$(id)", "-starts-with-dash",
};

TEST(Process, ArgumentsArriveUnchanged) {
    const std::string printf = findProgram("printf");
    ASSERT_FALSE(printf.empty());
    // printf reuses its format for each further argument and turns \0 into a zero byte. An
    // argument cannot contain that byte, so it marks the boundaries without doubt.
    std::vector<std::string> argv{printf, "%s\\0"};
    argv.insert(argv.end(), kHostileArguments.begin(), kHostileArguments.end());
    const Result<ProgramRun> started = runProgram(argv, std::chrono::seconds(10));
    ASSERT_TRUE(started.ok()) << started.message();
    const ProgramRun& run = started.value();
    EXPECT_EQ(run.exitCode, 0);
    std::string want;
    for (const auto& arg : kHostileArguments) want += arg + '\0';
    // What printf writes to standard output is expected in errorOutput, so runProgram must collect
    // that stream there too.
    EXPECT_EQ(run.errorOutput, want);
}

// ok() says that the program could be run, not that it succeeded: an exit status of 1 and a
// timeout both come back as values. A program that cannot be started is the error case.
TEST(Process, ReportsExitStatusAndTimeout) {
    const Result<ProgramRun> failing = runProgram({findProgram("false")}, std::chrono::seconds(10));
    ASSERT_TRUE(failing.ok()) << failing.message();
    EXPECT_EQ(failing->exitCode, 1);
    const Result<ProgramRun> slow = runProgram({findProgram("sleep"), "30"}, std::chrono::milliseconds(200));
    ASSERT_TRUE(slow.ok()) << slow.message();
    EXPECT_TRUE(slow->timedOut);
    const Result<ProgramRun> missing = runProgram({"/nonexistent/program"}, std::chrono::seconds(1));
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.message().find("/nonexistent/program"), std::string::npos) << missing.message();
}

TEST(Process, DetachedProgramRunsOnItsOwnAndLogs) {
    const std::string log = (std::filesystem::temp_directory_path() / "trevanic-detached-test.log").string();
    const std::string sh = findProgram("sh");
    // The script's text is our own constant; the hostile bytes travel only as "$1".
    const Result<pid_t> started =
        startDetached({sh, "-c", "printf '%s' \"$1\"; exec sleep 30", "sh", kHostileArguments[3]}, log);
    ASSERT_TRUE(started.ok()) << started.message();
    const pid_t pid = started.value();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(processAlive(pid));
    EXPECT_NE(processStartTime(pid), 0u);
    // Polls for up to five seconds (250 times 20 ms). The name turns to "sleep" after printf has
    // finished, so the log is complete when it is read below.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 250; ++i) {
            if (processName(pid) == "sleep") return true;
            ::usleep(20000);
        }
        return false;
    }());
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    EXPECT_EQ(text.str(), kHostileArguments[3]);
    // Would exist if a shell had run the argument as a command.
    EXPECT_FALSE(std::filesystem::exists("/tmp/trevanic-injected"));
    ::kill(pid, SIGKILL);
    std::filesystem::remove(log);
}

TEST(Process, DetachedStartReportsAProgramThatCannotRun) {
    const Result<pid_t> started = startDetached({"/nonexistent/swaybg"}, "/dev/null");
    EXPECT_FALSE(started.ok());
    EXPECT_NE(started.message().find("No such file"), std::string::npos) << started.message();
}

TEST(Process, WatchedProgramTellsHowItEnded) {
    const std::string sh = findProgram("sh");
    for (const int code : {0, 3}) {
        SCOPED_TRACE(code);
        // The short sleep keeps the program alive for the checks that it is still running; the
        // code to exit with travels as $1.
        Result<WatchedProgram> started = startWatched({sh, "-c", "sleep 0.1; exit \"$1\"", "sh", std::to_string(code)});
        ASSERT_TRUE(started.ok()) << started.message();
        WatchedProgram& program = started.value();
        ASSERT_GT(program.pid, 0);
        ASSERT_GE(program.endFd.get(), 0);
        EXPECT_TRUE(processAlive(program.pid)) << "still running";
        pollfd ended{program.endFd.get(), POLLIN, 0};
        // Returns 1 when the one descriptor becomes ready, and 0 if ten seconds pass first.
        ASSERT_EQ(::poll(&ended, 1, 10000), 1) << "the descriptor says when it ends";
        EXPECT_EQ(finishWatched(program), code);
        // Finishing also gives up the descriptor, so it cannot be polled or closed again by
        // mistake.
        EXPECT_EQ(program.endFd.get(), -1);
    }
    const Result<WatchedProgram> missing = startWatched({"/nonexistent/xdg-open"});
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.message().find("No such file"), std::string::npos) << missing.message();
}

TEST(ProcessInfo, FindsOurProgramByNameWithItsArguments) {
    const std::string sh = findProgram("sh");
    // The trailing ":" keeps the shell from handing its process to sleep.
    std::vector<std::string> argv{sh, "-c", "sleep 30; :", "sh"};
    argv.insert(argv.end(), kHostileArguments.begin(), kHostileArguments.end());
    Result<WatchedProgram> started = startWatched(argv);
    ASSERT_TRUE(started.ok()) << started.message();
    WatchedProgram& program = started.value();
    // Waits until the child shows its own arguments; the lookups by name below would otherwise
    // depend on how far its start has come.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 250; ++i) {
            if (processArguments(program.pid) == argv) return true;
            ::usleep(20000);
        }
        return false;
    }()) << "the arguments arrive byte for byte";
    const auto isOurs = [&](const std::vector<pid_t>& pids) {
        return std::find(pids.begin(), pids.end(), program.pid) != pids.end();
    };
    EXPECT_TRUE(isOurs(ownProcessesNamed("sh")));
    // The whole name has to match, not a beginning of it.
    EXPECT_FALSE(isOurs(ownProcessesNamed("s")));
    EXPECT_TRUE(ownProcessesNamed("trevanic-none").empty());
    ::kill(program.pid, SIGKILL);
    // A killed child keeps its process entry until its parent collects it, so this must come
    // before the checks that it is gone.
    finishWatched(program);
    EXPECT_FALSE(isOurs(ownProcessesNamed("sh")));
    EXPECT_TRUE(processArguments(program.pid).empty());
}

TEST(Process, AProgramThatCannotStartLeavesNoChildBehind) {
    const std::vector<std::string> missing{"/nonexistent/program"};
    const struct {
        const char* name;
        std::function<bool()> start;  // true when it started
    } cases[] = {
        {"run", [&] { return runProgram(missing, std::chrono::seconds(1)).ok(); }},
        {"detached", [&] { return startDetached(missing, "/dev/null").ok(); }},
        {"watched", [&] { return startWatched(missing).ok(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.start());
        errno = 0;
        // With WNOHANG a running child would give 0 and an ended one its pid; -1 with ECHILD means
        // there is no child at all. This covers the whole test process, so a child left by an
        // earlier test would fail here too.
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "no child is left to reap";
        EXPECT_EQ(errno, ECHILD);
    }
}

}  // namespace
