#pragma once
// Starting other programs: always from an argument vector, never through a shell,
// so no file name can change what the command does.

#include <string>
#include <vector>

namespace platform {

/// Starts `argv[0]` (looked up on PATH) with the arguments, without waiting for it.
/// Empty string on success, else the reason.
std::string startProcess(const std::vector<std::string>& argv);

}  // namespace platform
