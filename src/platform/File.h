#pragma once
// A file opened by name, closed when the object goes away.

#include "base/Fd.h"
#include "base/Result.h"

#include <string>
#include <string_view>

namespace platform {

class File {
public:
    enum Mode {
        Read = 1,
        Write = 2,
        Create = 4,    ///< create when missing, emptied when present
        NoCreate = 8,  ///< open an existing file only
    };

    /// Opens `path` with the `Mode` bits; on failure says why, coded with errno. Messages name the
    /// file `shownAs` when given: the name the user knows it by.
    base::Status open(const std::string& path, int mode, std::string_view shownAs = {});
    bool isOpen() const { return fd_.valid(); }
    /// Moves to the end.
    base::Status seekToEnd();
    /// Writes all of `bytes`.
    base::Status write(std::string_view bytes);
    void close() { fd_.reset(); }

private:
    base::Fd fd_;
    std::string path_;
};

}  // namespace platform
