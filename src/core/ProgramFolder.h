#pragma once
// The program folder: where ini.ini, list.ini, log.txt and wallpaper.bmp live.

#include "base/Result.h"

#include <string>

namespace core {

struct ProgramFolder {
    std::string path;     // as the settings name it, even when it cannot be used
    base::Status usable;  // why not, in the words of the status line
};

/// The folder the machine settings name, made with default files where missing.
ProgramFolder findProgramFolder();

}  // namespace core
