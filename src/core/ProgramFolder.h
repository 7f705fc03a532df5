#pragma once
// The program folder: where ini.ini, list.ini, log.txt and wallpaper.bmp live (base/Paths.h names
// them), and where the list's relative entries are found.

#include "base/Result.h"

#include <string>
#include <string_view>

namespace core {

/// Where the list entry `name` is: an absolute name as it stands, a relative one in `folder` (as
/// given, so in the current folder, when `folder` is empty).
std::string locate(const std::string& name, const std::string& folder);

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
