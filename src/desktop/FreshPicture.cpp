/*
 * Gives pictures unused names in a folder, lists them and deletes the stale ones. Linking and
 * reserving both go through makeFresh, handing it a callback that must create the file itself and
 * report EEXIST when the name is taken, so the file system settles who gets a name. The prefix
 * ties making to finding: publishedPictures recognises files by it, and removeOtherPictures
 * deletes from that list.
 */
#include "desktop/FreshPicture.h"

#include "base/Fd.h"
#include "base/Io.h"
#include "base/Paths.h"
#include "base/TemporaryFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace desktop {
namespace {

constexpr const char* kPrefix = "wallpaper-";

std::string extensionOf(const std::string& path) {
    // With no slash find_last_of gives npos, and npos + 1 wraps to 0, so a bare name is kept
    // whole.
    const std::string name = base::targetOfTemporary(path.substr(path.find_last_of('/') + 1));
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos ? ".bmp" : name.substr(dot);
}

std::string nameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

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
    // O_EXCL refuses a name that exists, so the unlink below can remove a partial copy made here
    // but not an earlier file.
    base::Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!out) return base::failFromErrno("Cannot create " + to);
    base::Status copied = copyContent(in.get(), out.get(), from, to);
    // Closing can report a write error held back until then; an earlier failure keeps its own
    // message.
    if (!out.close() && copied.ok()) copied = base::failFromErrno("Cannot write " + to);
    if (!copied.ok()) ::unlink(to.c_str());
    return copied;
}

// Offers `make` fresh names in `folder` until one is not taken; `make` gives 0 or an errno.
base::Result<std::string> makeFresh(const std::string& folder, const std::string& extension,
                                    const std::function<int(const std::string&)>& make, const std::string& what) {
    if (base::Status made = base::paths::makeDirectories(folder); !made.ok()) return made.failure();
    // A nanosecond stamp keeps names in the order they were made; the counter covers a clash.
    const auto stamp = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // With a stamp of 1000 the tries would run 1000, 1001 and so on up to 1099.
        std::string path = folder + "/" + kPrefix + std::to_string(stamp + attempt) + extension;
        const int err = make(path);
        if (err == 0) return path;
        if (err == EEXIST) continue;
        return base::fail(err, "Cannot " + what + " in " + folder + ": " + std::strerror(err));
    }
    return base::fail("Cannot find an unused name in " + folder);
}

}  // namespace

base::Result<std::string> publishFreshPicture(const std::string& source, const std::string& folder) {
    std::string copyFailure;
    const auto linked = [&](const std::string& path) {
        if (::link(source.c_str(), path.c_str()) == 0) return 0;
        // With these errors a copy may still work where a hard link cannot be made (another file
        // system, links unsupported or not permitted, too many links); any other errno goes back
        // to makeFresh.
        if (errno != EXDEV && errno != EPERM && errno != EMLINK && errno != ENOTSUP) return errno;
        const base::Status copied = copyFile(source, path);
        if (copied.ok()) return 0;
        copyFailure = copied.message();
        // A failure without a code becomes EIO, since 0 would tell makeFresh that the name was
        // made.
        return copied.code() == EEXIST ? EEXIST : (copied.code() ? copied.code() : EIO);
    };
    base::Result<std::string> fresh = makeFresh(folder, extensionOf(source), linked, "give " + source + " a new name");
    // The copy's own message tells a failed read from a failed write, which makeFresh's text does
    // not.
    if (!fresh.ok() && !copyFailure.empty()) return base::fail(fresh.code(), copyFailure);
    return fresh;
}

base::Result<std::string> reserveFreshName(const std::string& folder, const std::string& extension) {
    const auto reserved = [](const std::string& path) {
        const base::Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        // The descriptor closes on return but the empty file stays, which keeps the name taken.
        return fd ? 0 : errno;
    };
    return makeFresh(folder, extension, reserved, "make a new picture");
}

std::vector<std::string> publishedPictures(const std::string& folder) {
    std::vector<std::string> found;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return found;  // nothing published yet
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind(kPrefix, 0) == 0) found.push_back(folder + "/" + name);
    }
    ::closedir(dir);
    // The stamps have one width for centuries, so their order is the order they were made in.
    std::sort(found.begin(), found.end());
    return found;
}

void removeOtherPictures(const std::string& folder, const std::vector<std::string>& keep) {
    for (const std::string& path : publishedPictures(folder)) {
        // Comparing last components lets `keep` spell the folder differently; an empty `keep`
        // removes them all.
        const bool kept = std::any_of(keep.begin(), keep.end(), [&](const std::string& k) { return nameOf(k) == nameOf(path); });
        if (!kept) ::unlink(path.c_str());  // a leftover we cannot remove does no harm
    }
}

}  // namespace desktop
