#pragma once
// Files written whole or not at all: a crash or a full disk leaves either the old
// content or the new one, never a cut file.

#include "base/Result.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace base {

enum class Durability {
    /// On disk before the call returns: for what the user chose.
    Flushed,
    /// Written back by the kernel in its own time, without waking the disk now: for state
    /// rewritten every few seconds. The rename still replaces the file whole; ext4 and
    /// btrfs write a renamed file's data before the rename, so a crash shows the old
    /// content or the new one.
    Deferred,
};

/// Writes `bytes` to a temporary file beside `path` and renames it over `path`,
/// flushed to disk as `durability` says; a symbolic link is followed, and the file it
/// names is replaced. The file gets `mode` less the umask; without one, a replaced file keeps
/// its mode and a new one has 0666 less the umask. On failure `path` is left as it was and the
/// reason is in words.
Status writeFileAtomically(const std::string& path, std::string_view bytes,
                           Durability durability = Durability::Flushed, std::optional<mode_t> mode = std::nullopt);

}  // namespace base
