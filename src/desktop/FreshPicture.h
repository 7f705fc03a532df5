#pragma once
// Desktops cache pictures by file name and ignore a setting that did not change, so
// each change hands them pictures under names never used before, "wallpaper-<stamp>.<ext>"
// in Trevanic's cache folder: pictures composed for the monitors, or (where composing
// fails) a hard link to the bitmap itself (a copy where the folder is on another file
// system). wallpaper.bmp itself stays exactly where and as the program wrote it.

#include "base/Result.h"

#include <string>
#include <vector>

namespace desktop {

/// Makes a new name for the picture at `source` in `folder`, creating the folder
/// private to the user; gives the new name. It keeps the extension of the file `source`
/// stands for (that of wallpaper.bmp for its pending name).
base::Result<std::string> publishFreshPicture(const std::string& source, const std::string& folder);

/// Reserves a name never used before in `folder` (made private to the user when missing),
/// ending in `extension` (".bmp"), with an empty file: a picture written there replaces it.
base::Result<std::string> reserveFreshName(const std::string& folder, const std::string& extension);

/// The pictures published in `folder`, oldest first.
std::vector<std::string> publishedPictures(const std::string& folder);

/// Removes the pictures published in `folder` other than those in `keep` (the ones now shown).
void removeOtherPictures(const std::string& folder, const std::vector<std::string>& keep);

}  // namespace desktop
