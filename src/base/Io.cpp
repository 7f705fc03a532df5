/*
 * Loops around the read and write system calls until the whole amount is moved, the file ends or a
 * real error comes. The write functions return false and leave the reason in errno, while the read
 * functions put it into a Result with the caller's name for the file. readWholeFile chains
 * openRegularFile and readAll, so the kind of file is checked before any content is read.
 */
#include "base/Io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {
namespace {

// A write that moves nothing would loop for ever; it counts as an I/O error.
bool failWrite(ssize_t n) {
    // A write of zero bytes sets no errno, so without this the caller would report a stale reason.
    if (n == 0) errno = EIO;
    return false;
}

}  // namespace

bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return failWrite(n);
        // Step past what was taken: if 4 of 10 bytes went out, the next call offers the remaining
        // 6.
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAll(int fd, std::string_view bytes) { return writeAll(fd, bytes.data(), bytes.size()); }

bool writeAllAt(int fd, const void* data, std::size_t size, std::uint64_t offset) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, bytes, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return failWrite(n);
        bytes += n;
        size -= static_cast<std::size_t>(n);
        // pwrite leaves the descriptor's own position alone, so the offset has to advance together
        // with the pointer.
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

Result<std::string> readAll(int fd, const std::string& nameForErrors) {
    std::string data;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failFromErrno("cannot read " + nameForErrors);
        }
        if (n == 0) return data;
        data.append(buffer, static_cast<std::size_t>(n));
    }
}

Result<std::size_t> readAt(int fd, void* data, std::size_t size, std::uint64_t offset,
                           const std::string& nameForErrors) {
    auto* bytes = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return failFromErrno("cannot read " + nameForErrors);
        // End of file is no error here; the caller sees it as a count smaller than `size`.
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

Result<Fd> openRegularFile(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return failFromErrno("cannot open " + path);
    struct stat st {};
    // Ask the open descriptor, not the path, so the file checked is the very one that will be
    // read.
    if (::fstat(fd.get(), &st) != 0) return failFromErrno("cannot read " + path);
    if (!S_ISREG(st.st_mode)) return fail(EINVAL, "cannot read " + path + ": not a regular file");
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return failFromErrno("cannot read " + path);
    return fd;
}

Result<std::string> readWholeFile(const std::string& path) {
    const Result<Fd> fd = openRegularFile(path);
    if (!fd.ok()) return fd.failure();
    return readAll(fd->get(), path);
}

}  // namespace base
