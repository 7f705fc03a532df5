#pragma once
// The program directory holds the settings file, the list file, the change log and
// the converted wallpaper. On first use it is made with default settings and an
// empty list, so that the program never depends on an installer having done it.

#include <string>

namespace platform {

/// Makes `dir` and, where missing, `ini.ini` and `list.ini` in it. Empty string on
/// success, else the reason in words. Existing files are never touched.
std::string ensureProgramDirectory(const std::string& dir);

}  // namespace platform
