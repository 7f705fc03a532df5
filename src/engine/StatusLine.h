#pragma once
// The line that each attempt to set a wallpaper leaves in the status field and in
// log.txt. The first two are the program's traditional lines, kept as they stand;
// the others say why an attempt failed and leave the desktop as it was.

#include <string>
#include <string_view>

namespace engine::status {

/// The image was converted and the desktop shows it.
std::string success(std::string_view imagePath);
/// The image file does not exist.
std::string fileNotFound(std::string_view imagePath);
/// The name's extension is none of the image types the program reads.
std::string unknownType(std::string_view imagePath);
/// The image could not be read or converted; `reason` says why.
std::string notConverted(std::string_view imagePath, std::string_view reason);
/// The desktop did not take the picture; `reason` says why.
std::string notShown(std::string_view imagePath, std::string_view reason);

/// Files dropped on the list that it did not take, `count` of them (at least one).
std::string droppedFilesSkipped(int count);

/// Why a picture cannot be shown, in the words of its status line without the path: "File not
/// found", "Unknown image type (Trevanic reads ...)", or the kit's `reason` for a file it could not read.
enum class Unreadable { NotFound, UnknownType, NotDecoded };
std::string unreadableReason(Unreadable why, std::string_view reason = {});

}  // namespace engine::status
