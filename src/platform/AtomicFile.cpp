/*
 * Replaces a file by writing a temporary sibling and renaming it over the target, and reads a file
 * back whole. Both functions return an empty string for success or a message ending in the errno
 * text, so reason() has to run before another call can change errno. Content and mode are settled
 * and flushed before the rename makes them visible.
 */
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string reason(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write() may take only part of the data: if 4 of 10 bytes go out, the loop goes round
        // again with the remaining 6.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A new file gets the usual 0666 minus umask; a replaced one keeps its mode.
mode_t modeFor(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
    // umask() can only be read by setting it, so the old value is put back at once; a mask of 022
    // gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string writeFileAtomically(const std::string& path, std::string_view bytes) {
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return reason("cannot create a file beside", path);

    std::string error;
    // The first failure skips the later steps. mkstemp() leaves the file open to its owner alone,
    // hence the fchmod() before the rename.
    if (!writeAll(fd, bytes)) error = reason("cannot write", path);
    else if (::fchmod(fd, modeFor(path)) != 0) error = reason("cannot set the permissions of", path);
    else if (::fsync(fd) != 0) error = reason("cannot flush", path);
    if (::close(fd) != 0 && error.empty()) error = reason("cannot close", path);
    if (error.empty() && ::rename(temp.c_str(), path.c_str()) != 0) error = reason("cannot replace", path);
    if (!error.empty()) {
        ::unlink(temp.c_str());
        return error;
    }
    // Make the rename itself durable; a failure here no longer loses data.
    const int dir = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

std::string readWholeFile(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return reason("cannot open", path);
    std::string data;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The message is built before close(), which may overwrite errno.
            const std::string error = reason("cannot read", path);
            ::close(fd);
            return error;
        }
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // `out` changes only here, so a failed read leaves the caller's string alone.
    out = std::move(data);
    return {};
}

}  // namespace platform
