#pragma once

#include <string>

namespace platform {

/// One entry of a file dialog's list of filters.
struct FileFilter {
    std::string text;      ///< shown to the user, e.g. "BMP Files (*.bmp)"
    std::string patterns;  ///< ";"-separated, e.g. "*.BMP;*.JPG"; matched regardless of case
};

}  // namespace platform
