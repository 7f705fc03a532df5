#pragma once
// Desktops cache pictures by file name and ignore a setting that did not change, so
// each change hands them the picture under a name never used before: a hard link in
// Trevanic's cache folder (a copy where the folder is on another file system).
// wallpaper.bmp itself stays exactly where and as the program wrote it.

#include "base/Result.h"

#include <string>

namespace desktop {

/// Makes a new name for the picture at `source` in `folder`, creating the folder
/// private to the user; gives the new name.
base::Result<std::string> publishFreshPicture(const std::string& source, const std::string& folder);

/// Removes the pictures published in `folder` other than `keep` (the one now shown).
void removeOtherPictures(const std::string& folder, const std::string& keep);

}  // namespace desktop
