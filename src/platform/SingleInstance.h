#pragma once
// One running copy per user session: an exclusive lock on a file in the user's
// runtime folder. The system drops the lock when the process ends, however it ends.

#include "base/Result.h"

#include <string>

namespace platform {

class InstanceLock {
public:
    /// Tries to take the lock called `name`.
    explicit InstanceLock(const std::string& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    /// The lock could be made at all (false when no private folder is usable).
    bool valid() const { return fd_ >= 0; }
    /// Why the lock could not be made; empty when valid.
    const std::string& error() const { return error_; }
    /// Another process holds it.
    bool alreadyExists() const { return alreadyExists_; }
    /// Lets go of the lock file (the second copy does this before it ends).
    void close();

private:
    int fd_ = -1;
    bool alreadyExists_ = false;
    std::string error_;
};

/// The folder for lock files: $XDG_RUNTIME_DIR when it is ours, else the user's own cache
/// folder, which no other user can take first as they could a name in /tmp.
base::Result<std::string> lockDirectory();

}  // namespace platform
