#include "base/AtomicFile.h"

#include "base/Fd.h"
#include "base/Io.h"
#include "base/TemporaryFile.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {
namespace {

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

Status writeAndFlush(Fd& fd, const std::string& path, std::string_view bytes, Durability durability, bool keepMode) {
    if (!writeAll(fd.get(), bytes)) return failFromErrno("cannot write " + path);
    // A replaced file keeps its mode; a new one has the usual 0666 less the umask.
    struct stat st {};
    if (keepMode && ::stat(path.c_str(), &st) == 0 && ::fchmod(fd.get(), st.st_mode & 07777) != 0)
        return failFromErrno("cannot set the permissions of " + path);
    if (durability == Durability::Flushed && ::fsync(fd.get()) != 0) return failFromErrno("cannot flush " + path);
    if (!fd.close()) return failFromErrno("cannot close " + path);
    return {};
}

// Where a write must go: through a symbolic link to the file it names, so that a user's
// link (into a dotfiles folder, say) stays a link.
std::string writeTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* target = ::realpath(path.c_str(), nullptr);
    if (!target) return path;
    std::string resolved = target;
    std::free(target);
    return resolved;
}

}  // namespace

Status writeFileAtomically(const std::string& linkOrFile, std::string_view bytes, Durability durability,
                           std::optional<mode_t> mode) {
    const std::string path = writeTarget(linkOrFile);
    Result<TemporaryFile> temp = createTemporaryBeside(path, mode.value_or(0666));
    if (!temp.ok()) return temp.failure();

    Status written = writeAndFlush(temp->fd, path, bytes, durability, !mode);
    if (written.ok() && ::rename(temp->path.c_str(), path.c_str()) != 0) written = failFromErrno("cannot replace " + path);
    if (!written.ok()) {
        ::unlink(temp->path.c_str());
        return written;
    }
    if (durability == Durability::Deferred) return {};
    // Make the rename itself durable; a failure here no longer loses data.
    const Fd dir(::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) ::fsync(dir.get());
    return {};
}

}  // namespace base
