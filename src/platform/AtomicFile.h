#pragma once
// Files written whole or not at all: a crash or a full disk leaves either the old
// content or the new one, never a cut file.

#include <string>
#include <string_view>

namespace platform {

/// Writes `bytes` to a temporary file beside `path`, flushes it to disk and renames
/// it over `path`. Returns an empty string on success, else the reason in words;
/// on failure `path` is left as it was.
std::string writeFileAtomically(const std::string& path, std::string_view bytes);

/// Reads the whole file into `out`. Returns an empty string on success, else the reason.
std::string readWholeFile(const std::string& path, std::string& out);

}  // namespace platform
