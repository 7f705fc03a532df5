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

/// Files the list did not take, `count` of them (at least one), `how` they came: "dropped", "picked".
std::string filesSkipped(int count, std::string_view how);
/// A file named for the list that is there but cannot be read; `reason` says why.
std::string cannotRead(std::string_view path, std::string_view reason);
/// A folder named for the list that holds no picture.
std::string noPictures(std::string_view folder);

/// Why a picture cannot be shown, in the words of its status line without the path: "File not
/// found", "Unknown image type (Trevanic reads ...)", or the kit's `reason` for a file it could not read.
enum class Unreadable { NotFound, UnknownType, NotDecoded };
std::string unreadableReason(Unreadable why, std::string_view reason = {});

// The lines of a change asked for from outside the window (the session bus, the tray menu).

/// Next or Previous with nothing to change to.
std::string emptyList();
/// Pause or Resume without a countdown.
std::string notCounting();
/// The countdown holds, or goes on, with `remaining` ("HH:MM:SS") to the next change.
std::string paused(std::string_view remaining);
std::string resumed(std::string_view remaining);
/// `count` pictures were put at the end of the list, and `skipped` other files of the folders named passed over.
std::string added(int count, int skipped = 0);

}  // namespace engine::status
