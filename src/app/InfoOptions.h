#pragma once
// --help and --version: answered before anything else, so they work without a display or a window.

#include "app/WzdCommandLineInfo.h"

#include <cstdio>
#include <optional>

namespace app {

/// Prints the help or the version when the command line asks for it; returns the exit status then.
std::optional<int> answerInfoOption(InfoOption option, std::FILE* out);

}  // namespace app
