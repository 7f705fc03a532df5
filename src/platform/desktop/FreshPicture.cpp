/*
 * Publishes a picture under a new name in a private folder and clears away earlier ones.
 * Publishing first makes the folder, then tries a hard link under a name built from the time, and
 * copies only where the error shows that linking cannot work. Clean-up recognises published files
 * by the name prefix alone, so both sides must keep using the same one. Errors come back as text,
 * with empty meaning success.
 */
#include "platform/desktop/FreshPicture.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::desktop {
namespace {

constexpr const char* kPrefix = "wallpaper-";

std::string errorText(int err) { return std::strerror(err); }

std::string extensionOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/a.b/pic" gets ".bmp", while
    // "/a.b/pic.png" gets ".png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return ".bmp";
    return path.substr(dot);
}

}  // namespace

std::string makePrivateFolder(const std::string& folder) {
    for (std::size_t i = 1; i <= folder.size(); ++i) {
        // Stops at each slash and at the end, so parents come first: "/a/b" makes "/a", then
        // "/a/b". Starting at 1 skips the empty name before a leading slash.
        if (i != folder.size() && folder[i] != '/') continue;
        const std::string part = folder.substr(0, i);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return "Cannot create the folder " + part + ": " + errorText(errno);
    }
    // EEXIST also comes when a plain file has the name, so the end result is checked here.
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return folder + " is not a folder";
    return {};
}

namespace {

std::string copyFile(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return "Cannot read " + from + ": " + errorText(errno);
    // O_EXCL makes an existing name fail instead of overwriting a picture already published.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        // Kept at once, because close() may change errno.
        const int err = errno;
        ::close(in);
        return "Cannot create " + to + ": " + errorText(err);
    }
    std::string error;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) { error = "Cannot read " + from + ": " + errorText(errno); break; }
        if (got == 0) break;
        // write() may take less than it is given: if 40000 of 65536 bytes go out, the next turn
        // sends the other 25536.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) { error = "Cannot write " + to + ": " + errorText(errno); break; }
            done += put;
        }
        if (!error.empty()) break;
    }
    // A delayed write error may only show at close, so it counts as a failure, but an earlier
    // error keeps its place.
    if (::close(out) != 0 && error.empty()) error = "Cannot write " + to + ": " + errorText(errno);
    ::close(in);
    // A half-written picture must not stay behind under a published name.
    if (!error.empty()) ::unlink(to.c_str());
    return error;
}

}  // namespace

std::string trevanicCacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is ignored, as the XDG rules ask.
    if (cache && cache[0] == '/') return std::string(cache) + "/trevanic";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.cache/trevanic";
}

FreshPicture publishFreshPicture(const std::string& source, const std::string& folder) {
    if (auto error = makePrivateFolder(folder); !error.empty()) return {{}, error};
    // A nanosecond stamp keeps names in the order they were made; the counter covers a clash.
    const auto stamp = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = folder + "/" + kPrefix + std::to_string(stamp + attempt) + extensionOf(source);
        // A link shares the source's data: rewriting the source in place would change the
        // published picture too, replacing it by rename would not.
        if (::link(source.c_str(), path.c_str()) == 0) return {path, {}};
        if (errno == EEXIST) continue;
        if (errno == EXDEV || errno == EPERM || errno == EMLINK || errno == ENOTSUP) {
            if (auto error = copyFile(source, path); !error.empty()) return {{}, error};
            return {path, {}};
        }
        return {{}, "Cannot give " + source + " a new name in " + folder + ": " + errorText(errno)};
    }
    return {{}, "Cannot find an unused name in " + folder};
}

void removeOtherPictures(const std::string& folder, const std::string& keep) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;  // nothing published yet
    // Without a slash, npos + 1 wraps to 0 and the whole of keep is the name.
    const std::string keepName = keep.substr(keep.find_last_of('/') + 1);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind(kPrefix, 0) != 0 || name == keepName) continue;
        ::unlink((folder + "/" + name).c_str());  // a leftover we cannot remove does no harm
    }
    ::closedir(dir);
}

}  // namespace platform::desktop
