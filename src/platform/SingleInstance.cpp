#include "platform/SingleInstance.h"

#include "base/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string lockDirectory() {
    if (std::string dir = base::paths::runtimeDir(); !dir.empty()) return dir;
    // /tmp is shared: the folder must be ours, private and not a link.
    const std::string dir = "/tmp/trevanic-" + std::to_string(::getuid());
    ::mkdir(dir.c_str(), 0700);
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
        return {};
    return dir;
}

InstanceLock::InstanceLock(const std::string& name) {
    const std::string dir = lockDirectory();
    if (dir.empty()) return;
    const std::string path = dir + "/" + name + ".lock";
    // Close-on-exec: programs we start must not keep our lock alive.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) alreadyExists_ = true;
        else close();
        break;
    }
}

InstanceLock::~InstanceLock() = default;  // the first copy keeps its lock until the process ends

void InstanceLock::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace platform
