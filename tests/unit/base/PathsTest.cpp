// The XDG places and their one fallback rule: an unset or relative variable is
// ignored, and the home folder comes from HOME, else from the password database.
#include "base/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace {

// Sets or unsets one variable for the length of a scope and puts the earlier state back at the
// end. It keeps the name as a bare pointer, so the name must outlive the object, as string
// literals do.
class Env {
public:
    Env(const char* name, const char* value) : name_(name) {
        // Copied before the change, because setenv may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~Env() { set(old_ ? old_->c_str() : nullptr); }

private:
    void set(const char* value) {
        if (value) ::setenv(name_, value, 1);
        else ::unsetenv(name_);
    }
    const char* name_;
    // Empty means the variable was unset before, which differs from being set to an empty string.
    std::optional<std::string> old_;
};

std::string passwdHome() {
    const passwd* pw = ::getpwuid(::getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "/";
}

TEST(Paths, EveryPlaceFollowsTheSameFallback) {
    struct Row {
        const char* name;
        const char* home;
        const char* xdgCache;
        std::string wantCacheFolder;
    };
    const Row rows[] = {
        {"the variable wins", "/home/u", "/var/cache/u", "/var/cache/u/trevanic"},
        {"unset: under HOME", "/home/u", nullptr, "/home/u/.cache/trevanic"},
        {"relative: ignored", "/home/u", "cache", "/home/u/.cache/trevanic"},
        {"no HOME: the password database", nullptr, nullptr, passwdHome() + "/.cache/trevanic"},
        {"empty HOME: the password database", "", nullptr, passwdHome() + "/.cache/trevanic"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Env home("HOME", row.home);
        const Env cache("XDG_CACHE_HOME", row.xdgCache);
        // Left unset in all rows, so the program folder has to be derived from the home folder.
        const Env data("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(base::paths::cacheFolder(), row.wantCacheFolder);
        EXPECT_EQ(base::paths::defaultProgramDir(), base::paths::home() + "/.local/share/trevanic")
            << "the program folder and the cache agree on the home folder";
    }
}

TEST(Paths, ConfigDirsKeepOnlyAbsoluteEntries) {
    // Splits into four entries, of which the relative one and the empty one are dropped.
    const Env dirs("XDG_CONFIG_DIRS", "relative:/etc/a::/etc/b");
    EXPECT_EQ(base::paths::configDirs(), (std::vector<std::string>{"/etc/a", "/etc/b"}));
    // With no absolute entry left, the list falls back to /etc/xdg.
    const Env none("XDG_CONFIG_DIRS", "only/relative");
    EXPECT_EQ(base::paths::configDirs(), (std::vector<std::string>{"/etc/xdg"}));
}

}  // namespace
