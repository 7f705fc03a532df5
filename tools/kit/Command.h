#pragma once
// One subcommand of trevanic-kit: its name, a one-line usage and the function that runs it.

#include <span>
#include <string_view>

namespace kit {

struct Command {
    std::string_view name;
    std::string_view usage;  // the arguments after the name
    int (*run)(std::span<char* const> args);  // args after the name; returns the exit status
};

int runConvert(std::span<char* const> args);
int runSet(std::span<char* const> args);
int runBlank(std::span<char* const> args);
int runWhich(std::span<char* const> args);
int runApply(std::span<char* const> args);

}  // namespace kit
