/*
 * Takes an exclusive flock on a named file and sorts the outcome into held here, held elsewhere,
 * or impossible with an error text. The lock lasts as long as the open descriptor, which outlives
 * the object unless close() is called.
 */
#include "platform/SingleInstance.h"

#include "base/Paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

base::Result<std::string> lockDirectory() {
    if (std::string dir = base::paths::runtimeDir(); !dir.empty()) return dir;
    std::string dir = base::paths::cacheFolder();
    if (base::Status made = base::paths::makeDirectories(dir); !made.ok()) return made.failure();
    return dir;
}

InstanceLock::InstanceLock(const std::string& name) {
    const base::Result<std::string> dir = lockDirectory();
    if (!dir.ok()) {
        error_ = dir.message();
        return;
    }
    const std::string path = dir.value() + "/" + name + ".lock";
    // Close-on-exec: programs we start must not keep our lock alive.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        error_ = "cannot open " + path + ": " + std::strerror(errno);
        return;
    }
    // LOCK_NB makes flock return at once instead of waiting for the holder; only an interrupted
    // call is tried again.
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) {
            // The descriptor stays open here, so valid() is true as well: callers must also ask
            // alreadyExists().
            alreadyExists_ = true;
        } else {
            error_ = "cannot lock " + path + ": " + std::strerror(errno);
            close();
        }
        break;
    }
}

InstanceLock::~InstanceLock() = default;  // the first copy keeps its lock until the process ends

void InstanceLock::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace platform
