/*
 * Checks how the command line is turned into the state of a CWzdCommandLineInfo. Each table row is
 * put behind a program name and walked by ParseCommandLine, which hands the parameters to the
 * virtual ParseParam; the tests then read the flag, the control action or the info option left in
 * the object. The flag follows the last flag given, while the double-dash options keep the first
 * of their kind. Only answerInfoOption prints, and it runs after the walk is complete.
 */
#include "app/InfoOptions.h"
#include "app/WzdCommandLineInfo.h"
#include "trevanic/BuildInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// A later flag replaces the effect of an earlier one: with {"-c", "/x"}, c sets m_bFlagC and x
// clears it again, while {"/x", "-c"} ends with it set. The match is on the exact, case-sensitive
// name, so "/C" and "-cc" do not count.
TEST(CommandLine, OnlyTheLastFlagDecides) {
    struct Case {
        std::vector<const char*> args;
        bool flagC;
    };
    const Case cases[] = {
        {{}, false},
        {{"/c"}, true},
        {{"-c"}, true},
        {{"/C"}, false},
        {{"c"}, false},                     // not a flag without / or -
        {{"-c", "/x"}, false},              // c followed by another flag
        {{"/x", "-c"}, true},               // another flag followed by c
        {{"-c", "photo.jpg"}, true},        // arguments that are not flags change nothing
        {{"photo.jpg", "c"}, false},
        {{"-cc"}, false},
        {{"--c"}, false},
        {{"-"}, false},
    };
    for (const auto& c : cases) {
        // The first entry stands for the program name, which the parser skips, so argc is one more
        // than the row's arguments.
        std::vector<const char*> argv{"trevanic"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        app::CWzdCommandLineInfo info;
        app::ParseCommandLine(info, static_cast<int>(argv.size()), argv.data());
        std::string line;
        for (const char* a : c.args) line += std::string(a) + " ";
        EXPECT_EQ(info.m_bFlagC, c.flagC) << "command line: " << line;
    }
}

TEST(CommandLine, EveryParameterReachesTheHookInOrder) {
    struct Recorder : app::CWzdCommandLineInfo {
        std::vector<std::string> seen;
        void ParseParam(const std::string& param, bool bFlag, bool bLast) override {
            seen.push_back((bFlag ? "flag:" : "arg:") + param + (bLast ? ":last" : ""));
            // Passing the call on keeps the normal handling alive; without it the m_bFlagC check
            // below would prove nothing.
            CWzdCommandLineInfo::ParseParam(param, bFlag, bLast);
        }
    } info;
    const char* argv[] = {"trevanic", "/c", "file name.jpg", "-x"};
    app::ParseCommandLine(info, 4, argv);
    // The hook gets names without their / or -, and just the final parameter is marked as last.
    EXPECT_EQ(info.seen, (std::vector<std::string>{"flag:c", "arg:file name.jpg", "flag:x:last"}));
    EXPECT_FALSE(info.m_bFlagC);
}

TEST(CommandLine, HelpAndVersionAnswerBeforeAnythingElse) {
    struct Case {
        std::vector<const char*> args;
        // An exit status when an info option was answered, or nullopt when the start should go on.
        std::optional<int> status;
        std::string printedStart;
    };
    const Case cases[] = {
        {{"--version"}, 0, std::string("trevanic ") + TREVANIC_VERSION + "\n"},
        {{"--help"}, 0, "Usage: trevanic [-c]\n"},
        {{"-c", "--help"}, 0, "Usage: trevanic [-c]\n"},  // wherever it stands
        {{"--next", "--version", "--help"}, 0, "trevanic "},  // the first of the two
        {{"-c"}, std::nullopt, ""},                          // the quiet start is the program's own
        {{}, std::nullopt, ""},
        {{"-help"}, std::nullopt, ""},                        // a flag "help", as before: no effect
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"trevanic"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        char buffer[2048] = {};
        // One byte less than the zero-filled buffer, so the text in it stays terminated.
        std::FILE* out = fmemopen(buffer, sizeof buffer - 1, "w");
        ASSERT_NE(out, nullptr);
        app::CWzdCommandLineInfo info;
        app::ParseCommandLine(info, static_cast<int>(argv.size()), argv.data());
        const auto status = app::answerInfoOption(info.info, out);
        // Closing flushes the stream into the buffer, so it must come before the buffer is read.
        std::fclose(out);
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(std::string(buffer).substr(0, c.printedStart.size()), c.printedStart);
        if (!c.status) {
            EXPECT_STREQ(buffer, "");
        }
    }
}

// An action and the flag do not disturb each other: {"--next", "-c"} yields both.
TEST(CommandLine, TheDesktopEntrysActionsAreReadInTheSameWalk) {
    struct Case {
        std::vector<const char*> args;
        app::ControlOption control;
        bool flagC;
    };
    const Case cases[] = {
        {{"--next"}, app::ControlOption::Next, false},
        {{"--toggle-pause", "--next"}, app::ControlOption::TogglePause, false},  // the first of the two
        {{"--next", "-c"}, app::ControlOption::Next, true},
        {{"-next"}, app::ControlOption::None, false},  // a flag "next": no action
        {{"next"}, app::ControlOption::None, false},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"trevanic"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        app::CWzdCommandLineInfo info;
        app::ParseCommandLine(info, static_cast<int>(argv.size()), argv.data());
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(info.control, c.control);
        EXPECT_EQ(info.m_bFlagC, c.flagC);
    }
}
