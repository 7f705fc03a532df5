#pragma once
// What the image list takes from files and folders dropped on it: the pictures, as the Insert
// dialog would pick them, and how many files it passed over.

#include <string>
#include <vector>

namespace core {

struct DroppedPictures {
    std::vector<std::string> pictures;  ///< in the order dropped, a folder's in name order
    int skipped = 0;                    ///< files of no format the kit reads
};

/// The pictures among `paths`: a file whose extension names a format of the kit and whose first
/// bytes are of that kind (or of a kind its decoder takes instead); a folder gives its own such
/// files in byte order of their names, never its subfolders or hidden files. Every other file is
/// counted as skipped; a path that is not there is skipped too.
DroppedPictures picturesFromDrop(const std::vector<std::string>& paths);

}  // namespace core
