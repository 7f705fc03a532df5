#pragma once
// Image format codes: the number that picks a decoder, derived from a file name's extension.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The characters after the last "." of the whole path, directory part included;
/// empty when the path holds no ".".
std::string fileExtension(std::string_view path);

/// The format code of an extension, compared in lower case: bmp 0, gif 1, jpg/jpeg 2,
/// png 3, ico 4, tif/tiff 5, tga 6, pcx 7; empty for any other extension.
std::optional<int> formatCodeForExtension(std::string_view ext);

}  // namespace engine
