#include "platform/File.h"

#include "platform/FdIo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool File::open(const std::string& path, int mode, FileError* error) {
    close();
    int flags = O_CLOEXEC;
    if ((mode & Read) && (mode & Write)) flags |= O_RDWR;
    else if (mode & Write) flags |= O_WRONLY;
    else flags |= O_RDONLY;
    if (mode & Create) flags |= O_CREAT | O_TRUNC;
    fd_ = ::open(path.c_str(), flags, 0666);
    if (fd_ >= 0) return true;
    if (error) *error = FileError{errno, "cannot open " + path + ": " + std::strerror(errno)};
    return false;
}

bool File::seekToEnd() { return fd_ >= 0 && ::lseek(fd_, 0, SEEK_END) >= 0; }

bool File::write(std::string_view bytes) { return fd_ >= 0 && writeAll(fd_, bytes); }

void File::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace platform
