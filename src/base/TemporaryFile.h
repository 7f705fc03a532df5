#pragma once
// Files written beside their target and renamed over it. Each carries its writer's
// pid in a name of its own (".NAME.trevanic-PID-XXXXXX"), so that one left behind by a
// writer that was killed can be told from everything else and removed later.

#include "base/Fd.h"
#include "base/Result.h"

#include <string>
#include <sys/types.h>

namespace base {

struct TemporaryFile {
    Fd fd;
    std::string path;
};

/// Creates a new, empty file beside `path`, open for writing, with `mode` less the umask.
Result<TemporaryFile> createTemporaryBeside(const std::string& path, mode_t mode = 0666);

/// A name beside `path` for a file that is whole but not yet in its place: it is
/// removed as a temporary is if its writer dies before moving it.
std::string pendingNameBeside(const std::string& path);

/// The name of the file a temporary or pending `fileName` stands for ("wallpaper.bmp" for
/// ".wallpaper.bmp.trevanic-PID-pending"), or `fileName` itself for any other name.
std::string targetOfTemporary(const std::string& fileName);

/// The pid of the writer that named `fileName` as a temporary, or 0 for any other name.
pid_t temporaryWriter(const std::string& fileName);

/// Removes from `dir` the temporaries whose writer no longer runs; nothing else is
/// touched. Returns how many were removed.
int removeStaleTemporaries(const std::string& dir);

}  // namespace base
