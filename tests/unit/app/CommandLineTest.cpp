#include "app/WzdCommandLineInfo.h"

#include <gtest/gtest.h>

#include <vector>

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
            CWzdCommandLineInfo::ParseParam(param, bFlag, bLast);
        }
    } info;
    const char* argv[] = {"trevanic", "/c", "file name.jpg", "-x"};
    app::ParseCommandLine(info, 4, argv);
    EXPECT_EQ(info.seen, (std::vector<std::string>{"flag:c", "arg:file name.jpg", "flag:x:last"}));
    EXPECT_FALSE(info.m_bFlagC);
}
