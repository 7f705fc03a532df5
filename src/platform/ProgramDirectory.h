#pragma once
// The program directory holds the settings file, the list file, the change log and
// the converted wallpaper. On first use it is made with default settings and an
// empty list, so that the program never depends on an installer having done it.

#include "base/Result.h"

#include <string>

namespace platform {

/// Makes `dir` and, where missing, `ini.ini` and `list.ini` in it. Existing files are
/// never touched.
base::Status ensureProgramDirectory(const std::string& dir);

}  // namespace platform
