#pragma once
// Which files the image list takes: the one rule that Insert, a drop, the bus's Add and
// trevanic-kit add all go by. A file is taken when the kit would read it, by its name and its
// first bytes (imaging::examinePicture); a folder gives its own such files.

#include <string>
#include <vector>

namespace core {

struct FoundPictures {
    /// In the order named; a folder's in byte order of their names, never its subfolders or hidden files.
    std::vector<std::string> pictures;
    /// Why the first name given that gives no picture is refused, in the words of the status line:
    /// a file that is not a picture, or a folder that holds none. Empty when every name gives one.
    std::string refusal;
    /// The files, named or in the folders named, that are not pictures (a name not there included).
    int skipped = 0;
};

/// The pictures among `names`. A relative name is looked for in `folder` and kept as it is given,
/// as the list keeps its relative entries.
FoundPictures findPictures(const std::vector<std::string>& names, const std::string& folder);

}  // namespace core
