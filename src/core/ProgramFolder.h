#pragma once
// The program folder: where ini.ini, list.ini, log.txt and wallpaper.bmp live.

#include "base/Result.h"

#include <string>
#include <string_view>

namespace core {

struct ProgramFolder {
    std::string path;     // as the settings name it, even when it cannot be used
    base::Status usable;  // why not, in the words of the status line

    /// The absolute name of the file `name` in the folder: nothing depends on the current folder.
    std::string file(std::string_view name) const { return path + "/" + std::string(name); }
};

/// The folder the machine settings name, made with default files where missing.
ProgramFolder findProgramFolder();

/// Removes what writers that were killed mid-write left in the program's folders (the
/// program folder, the cache and the settings folder); nothing else is touched.
void removeStaleTemporaries(const std::string& programDir);

}  // namespace core
