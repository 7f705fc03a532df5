/*
 * Wraps a descriptor whose operations report failure as a status built from errno and the name
 * given at open. Seeking and writing need a successful open first and otherwise answer EBADF.
 */
#include "platform/File.h"

#include "base/Io.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

base::Status File::open(const std::string& path, int mode, std::string_view shownAs) {
    close();
    // Set before the open, so that its failure message can already use the name.
    path_ = shownAs.empty() ? path : std::string(shownAs);
    int flags = O_CLOEXEC;
    if ((mode & Read) && (mode & Write)) flags |= O_RDWR;
    else if (mode & Write) flags |= O_WRONLY;
    else flags |= O_RDONLY;
    if (mode & Create) flags |= O_CREAT | O_TRUNC;
    // The permission bits matter only when O_CREAT makes the file, and the umask narrows them.
    fd_.reset(::open(path.c_str(), flags, 0666));
    if (fd_) return {};
    return base::failFromErrno("cannot open " + path_);
}

base::Status File::seekToEnd() {
    if (!fd_) return base::fail(EBADF, "no file is open");
    if (::lseek(fd_.get(), 0, SEEK_END) < 0) return base::failFromErrno("cannot seek in " + path_);
    return {};
}

base::Status File::write(std::string_view bytes) {
    if (!fd_) return base::fail(EBADF, "no file is open");
    if (!base::writeAll(fd_.get(), bytes)) return base::failFromErrno("cannot write " + path_);
    return {};
}

}  // namespace platform
