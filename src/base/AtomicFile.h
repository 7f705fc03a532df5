#pragma once
// Files written whole or not at all: a crash or a full disk leaves either the old
// content or the new one, never a cut file.

#include "base/Result.h"

#include <string>
#include <string_view>

namespace base {

/// Writes `bytes` to a temporary file beside `path`, flushes it to disk and renames
/// it over `path`. On failure `path` is left as it was and the reason is in words.
Status writeFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace base
