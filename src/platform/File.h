#pragma once
// A file opened by name, closed when the object goes away, with the reason of a
// failed open kept for the caller.

#include <string>
#include <string_view>

namespace platform {

struct FileError {
    int code = 0;  ///< errno of the failed call; 0 when nothing failed
    std::string message;
};

class File {
public:
    enum Mode {
        Read = 1,
        Write = 2,
        Create = 4,    ///< create when missing, emptied when present
        NoCreate = 8,  ///< open an existing file only
    };

    File() = default;
    ~File() { close(); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    /// Opens `path` with the `Mode` bits; on failure fills `error` (when given) and returns false.
    bool open(const std::string& path, int mode, FileError* error = nullptr);
    bool isOpen() const { return fd_ >= 0; }
    /// Moves to the end; false on failure.
    bool seekToEnd();
    /// Writes all of `bytes`; false on failure.
    bool write(std::string_view bytes);
    void close();

private:
    int fd_ = -1;
};

}  // namespace platform
