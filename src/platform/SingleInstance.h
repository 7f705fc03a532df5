#pragma once
// One running copy per user session: an exclusive lock on a file in the user's
// runtime folder. The system drops the lock when the process ends, however it ends.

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
    /// Another process holds it.
    bool alreadyExists() const { return alreadyExists_; }
    /// Lets go of the lock file (the second copy does this before it ends).
    void close();

private:
    int fd_ = -1;
    bool alreadyExists_ = false;
};

/// The folder for lock files: $XDG_RUNTIME_DIR, else a private folder of ours in /tmp.
std::string lockDirectory();

}  // namespace platform
