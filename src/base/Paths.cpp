/*
 * Builds the program's paths from the environment on each call, keeping nothing between calls. The
 * per-user folders rest on home(), and the hive, autostart and program paths are joined onto
 * those. Apart from makeDirectories, these functions create nothing, so a returned path need not
 * exist.
 */
#include "base/Paths.h"

#include "base/Environment.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base::paths {
namespace {

// XDG says relative values are invalid and must be ignored.
std::string absoluteEnvOr(const char* name, const std::string& fallback) {
    std::string value = environment(name);
    return (!value.empty() && value.front() == '/') ? value : fallback;
}

}  // namespace

std::string home() {
    std::string value = environment("HOME");
    if (!value.empty()) return value;
    // Without HOME, the user database supplies the folder; its static record is copied into the
    // returned string at once.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

std::string configHome() { return absoluteEnvOr("XDG_CONFIG_HOME", home() + "/.config"); }
std::string dataHome() { return absoluteEnvOr("XDG_DATA_HOME", home() + "/.local/share"); }
std::string cacheHome() { return absoluteEnvOr("XDG_CACHE_HOME", home() + "/.cache"); }
std::string cacheFolder() { return cacheHome() + "/trevanic"; }

std::vector<std::string> configDirs() {
    std::vector<std::string> dirs;
    const std::string value = environment("XDG_CONFIG_DIRS");
    std::size_t start = 0;
    // With `<=`, an empty value still makes one pass, yields an empty entry and so ends in the
    // default below.
    while (start <= value.size()) {
        const std::size_t end = value.find(':', start);
        const std::string dir = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Empty and relative entries are dropped: "/a::b:/c" gives "/a" and "/c", in that order.
        if (!dir.empty() && dir.front() == '/') dirs.push_back(dir);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (dirs.empty()) dirs.push_back("/etc/xdg");
    return dirs;
}

std::string sessionRuntimeDir() { return environment("XDG_RUNTIME_DIR"); }

std::string runtimeDir() {
    const std::string dir = sessionRuntimeDir();
    struct stat st {};
    if (dir.empty() || dir.front() != '/' || stat(dir.c_str(), &st) != 0) return {};
    // stat follows a symbolic link, so it is the folder behind it that must belong to this user.
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid()) return {};
    return dir;
}

std::string userHiveFile() { return configHome() + "/trevanic/user.reg"; }
std::string autostartDir() { return configHome() + "/autostart"; }
std::string defaultProgramDir() { return dataHome() + "/trevanic"; }

std::string machineHiveFile() {
    for (const std::string& dir : configDirs()) {
        const std::string file = dir + "/trevanic/machine.reg";
        // The order of the folders is their precedence, and a file that cannot be read is passed
        // over for the next.
        if (access(file.c_str(), R_OK) == 0) return file;
    }
    return {};
}

std::string executablePath() {
    std::string buffer(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long path without saying so, so a completely filled buffer counts as
    // failure.
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return "trevanic";
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
}

Status makeDirectories(const std::string& dir) {
    if (dir.empty()) return fail("no folder was given");
    // Starting at 1 keeps a leading slash from giving an empty name: "/a/b" makes "/a" at 2, then
    // "/a/b" at 4.
    for (std::size_t end = 1; end <= dir.size(); ++end) {
        if (end != dir.size() && dir[end] != '/') continue;
        const std::string partial = dir.substr(0, end);
        // EEXIST is also what a plain file in the way gives, so the last name is checked with stat
        // below.
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return failFromErrno("cannot create " + partial);
    }
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0) return failFromErrno("cannot use " + dir);
    if (!S_ISDIR(st.st_mode)) return fail(ENOTDIR, dir + " is not a folder");
    return {};
}

}  // namespace base::paths
