#pragma once
// One subcommand of trevanic-kit: its name, a one-line usage and the function that runs it.

#include <span>
#include <string_view>

namespace kit {

struct Command {
    std::string_view name;
    std::string_view usage;  // the arguments after the name
    std::string_view summary;  // what it does, in a line
    int (*run)(std::span<char* const> args);  // args after the name; returns the exit status
};

int runConvert(std::span<char* const> args);
int runSet(std::span<char* const> args);
int runBlank(std::span<char* const> args);
int runWhich(std::span<char* const> args);
int runApply(std::span<char* const> args);
int runNext(std::span<char* const> args);
int runPrevious(std::span<char* const> args);
int runPause(std::span<char* const> args);
int runResume(std::span<char* const> args);
int runStatus(std::span<char* const> args);
int runAdd(std::span<char* const> args);

}  // namespace kit
