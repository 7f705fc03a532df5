/*
 * Creates files beside a target under hidden names that carry the writer's pid, and reads such
 * names back to clean up after writers that are gone. One function builds the names and one parses
 * them, so a change to the layout must be made in both. The caller gets an open descriptor with
 * its path; nothing here renames the file into place.
 */
#include "base/TemporaryFile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {
namespace {

constexpr std::string_view kMark = ".trevanic-";

mode_t lessUmask(mode_t mode) {
    // The umask can only be read by replacing it, so it is put back at once. With a mask of 022,
    // mode 0666 becomes 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mode & ~mask;
}

// Signal 0 only tests for existence; EPERM means the process exists but belongs to someone else.
bool isRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// For pid 42, "/a/b.bmp" and "pending" give "/a/.b.bmp.trevanic-42-pending". Keeping the directory
// lets a later rename stay within one folder.
std::string nameBeside(const std::string& path, std::string_view suffix) {
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return dir + "." + name + std::string(kMark) + std::to_string(::getpid()) + "-" + std::string(suffix);
}

}  // namespace

std::string pendingNameBeside(const std::string& path) { return nameBeside(path, "pending"); }

Result<TemporaryFile> createTemporaryBeside(const std::string& path, mode_t mode) {
    std::string temp = nameBeside(path, "XXXXXX");
    // mkstemp replaces the X's in place, so from here on the string holds the real path.
    Fd fd(::mkstemp(temp.data()));
    if (!fd) return failFromErrno("cannot create a file beside " + path);
    // mkstemp already made it 0600 less the umask; reading the umask is not safe beside other
    // threads, and a private file (a thumbnail written by a worker) needs no more.
    if (mode != 0600 && ::fchmod(fd.get(), lessUmask(mode)) != 0) {
        // Built before the unlink, which could change errno.
        Failure<int> failure = failFromErrno("cannot set the permissions of a file beside " + path);
        ::unlink(temp.c_str());
        return failure;
    }
    return TemporaryFile{std::move(fd), std::move(temp)};
}

std::string targetOfTemporary(const std::string& fileName) {
    if (temporaryWriter(fileName) == 0) return fileName;
    return fileName.substr(1, fileName.rfind(kMark) - 1);
}

pid_t temporaryWriter(const std::string& fileName) {
    if (fileName.empty() || fileName.front() != '.') return 0;
    // The last mark counts, so a target whose own name contains the mark stays whole.
    const std::size_t mark = fileName.rfind(kMark);
    if (mark == std::string::npos || mark == 0) return 0;
    const std::size_t digits = mark + kMark.size();
    const std::size_t dash = fileName.find('-', digits);
    if (dash == std::string::npos || dash == digits || dash + 1 == fileName.size()) return 0;
    pid_t pid = 0;
    for (std::size_t i = digits; i < dash; ++i) {
        const char c = fileName[i];
        // The limit is tested before multiplying: the largest result is 999,999,999, which fits a
        // 32-bit pid_t.
        if (c < '0' || c > '9' || pid > 99'999'999) return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

int removeStaleTemporaries(const std::string& dir) {
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const pid_t writer = temporaryWriter(entry->d_name);
        // Files of this process are skipped because they may still be in use.
        if (writer <= 0 || writer == ::getpid() || isRunning(writer)) continue;
        const std::string path = dir + "/" + entry->d_name;
        struct stat st {};
        // lstat does not follow links, so a symbolic link with a matching name is left alone.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(folder);
    return removed;
}

}  // namespace base
