#pragma once
// Desktops cache pictures by file name and ignore a setting that did not change, so
// each change hands them the picture under a name never used before: a hard link in
// Trevanic's cache folder (a copy where the folder is on another file system).
// wallpaper.bmp itself stays exactly where and as the program wrote it.

#include <string>

namespace platform::desktop {

struct FreshPicture {
    std::string path;   // the new name; empty on failure
    std::string error;  // why no new name could be made
};

/// $XDG_CACHE_HOME/trevanic, or ~/.cache/trevanic.
std::string trevanicCacheFolder();

/// Creates `folder` and its parents, private to the user; returns why not, or empty.
std::string makePrivateFolder(const std::string& folder);

/// Makes a new name for the picture at `source` in `folder`, creating the folder.
FreshPicture publishFreshPicture(const std::string& source, const std::string& folder);

/// Removes the pictures published in `folder` other than `keep` (the one now shown).
void removeOtherPictures(const std::string& folder, const std::string& keep);

}  // namespace platform::desktop
