#pragma once
// --help and --version: answered before anything else, so they work without a display or a window.

#include <cstdio>
#include <optional>

namespace app {

/// Prints the help or the version when an argument asks for it; returns the exit status then.
std::optional<int> answerInfoOption(int argc, const char* const* argv, std::FILE* out);

}  // namespace app
