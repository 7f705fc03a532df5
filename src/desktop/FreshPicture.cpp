#include "desktop/FreshPicture.h"

#include "base/Fd.h"
#include "base/Io.h"
#include "base/Paths.h"

#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace desktop {
namespace {

constexpr const char* kPrefix = "wallpaper-";

std::string extensionOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return ".bmp";
    return path.substr(dot);
}

base::Status copyContent(int in, int out, const std::string& from, const std::string& to) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return base::failFromErrno("Cannot read " + from);
        if (got == 0) return {};
        if (!base::writeAll(out, buffer, static_cast<std::size_t>(got))) return base::failFromErrno("Cannot write " + to);
    }
}

base::Status copyFile(const std::string& from, const std::string& to) {
    const base::Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in) return base::failFromErrno("Cannot read " + from);
    base::Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!out) return base::failFromErrno("Cannot create " + to);
    base::Status copied = copyContent(in.get(), out.get(), from, to);
    if (!out.close() && copied.ok()) copied = base::failFromErrno("Cannot write " + to);
    if (!copied.ok()) ::unlink(to.c_str());
    return copied;
}

}  // namespace

base::Result<std::string> publishFreshPicture(const std::string& source, const std::string& folder) {
    if (base::Status made = base::paths::makeDirectories(folder); !made.ok()) return made.failure();
    // A nanosecond stamp keeps names in the order they were made; the counter covers a clash.
    const auto stamp = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = folder + "/" + kPrefix + std::to_string(stamp + attempt) + extensionOf(source);
        if (::link(source.c_str(), path.c_str()) == 0) return path;
        if (errno == EEXIST) continue;
        if (errno == EXDEV || errno == EPERM || errno == EMLINK || errno == ENOTSUP) {
            if (base::Status copied = copyFile(source, path); !copied.ok()) return copied.failure();
            return path;
        }
        return base::failFromErrno("Cannot give " + source + " a new name in " + folder);
    }
    return base::fail("Cannot find an unused name in " + folder);
}
void removeOtherPictures(const std::string& folder, const std::string& keep) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;  // nothing published yet
    const std::string keepName = keep.substr(keep.find_last_of('/') + 1);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind(kPrefix, 0) != 0 || name == keepName) continue;
        ::unlink((folder + "/" + name).c_str());  // a leftover we cannot remove does no harm
    }
    ::closedir(dir);
}

}  // namespace desktop
