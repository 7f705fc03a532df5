/*
 * Closes descriptors for their owner, which holds -1 once it has none.
 */
#include "base/Fd.h"

#include <unistd.h>

namespace base {

void Fd::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

bool Fd::close() {
    if (fd_ < 0) return true;
    return ::close(std::exchange(fd_, -1)) == 0;
}

}  // namespace base
