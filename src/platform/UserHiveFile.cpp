/*
 * Keeps a hive in memory in step with its file by comparing a stat stamp whenever the hive or the
 * damage report is asked for. A new stamp leads to a fresh load, with defaults standing in when
 * the file is missing, unreadable or damaged. Saving replaces the file whole and records its
 * stamp, so our own write is not read back.
 */
#include "platform/UserHiveFile.h"

#include "base/AtomicFile.h"
#include "base/Io.h"
#include "base/Paths.h"
#include "engine/Placement.h"
#include "platform/Registry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace platform {
namespace {

Hive defaultUserHive() {
    Hive hive;
    HiveKey& desktop = hive.addKey(keyPath(kUserRoot, kDesktopKey));
    const engine::StyleValues style = engine::styleValuesFor(engine::kDefaultPlacement);
    putValue(desktop, engine::kWallpaperStyleName, style.wallpaperStyle);
    putValue(desktop, engine::kTileWallpaperName, style.tileWallpaper);
    return hive;
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

UserHiveFile::Stamp UserHiveFile::Stamp::of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// The inode reveals a file replaced by rename even when its size and time are the same.
bool UserHiveFile::Stamp::operator==(const Stamp& o) const {
    return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec;
}

// The reference is to the member itself, so a later reload or save changes what the caller sees
// through it.
const Hive& UserHiveFile::current() {
    reloadIfChanged();
    return hive_;
}

const std::string& UserHiveFile::damageReport() {
    reloadIfChanged();
    return damageReport_;
}

void UserHiveFile::reloadIfChanged() {
    const Stamp stamp = Stamp::of(path_);
    // loaded_ is needed for the first call: a missing file's stamp equals the initial one, and the
    // defaults would never be filled in.
    if (loaded_ && stamp == stamp_) return;
    loaded_ = true;
    // This stamp was taken before reading, so a change made during the read differs from it and is
    // loaded next time.
    stamp_ = stamp;
    hive_ = defaultUserHive();
    if (!stamp.exists) return;
    const base::Result<std::string> text = base::readWholeFile(path_);
    if (!text.ok()) return;
    base::Result<Hive> parsed = parseHive(text.value());
    if (!parsed.ok()) {
        setAside(parsed.message());
        return;
    }
    hive_ = std::move(parsed).value();
    if (!hive_.findKey(keyPath(kUserRoot, kDesktopKey))) hive_.addKey(keyPath(kUserRoot, kDesktopKey));
}

// A damaged file is moved aside, never overwritten; the defaults stand meanwhile.
void UserHiveFile::setAside(const std::string& why) {
    std::string aside = path_ + ".damaged-" + timestamp();
    // Rename would silently replace an existing file. Names are only exact to the second, so a
    // second one within it ends in "-2".
    for (int n = 2; Stamp::of(aside).exists; ++n) aside = path_ + ".damaged-" + timestamp() + "-" + std::to_string(n);
    if (::rename(path_.c_str(), aside.c_str()) == 0) {
        damageReport_ = "The settings file " + path_ + " was damaged (" + why + "); it was kept as " + aside +
                        " and default settings are used.";
    } else {
        const int err = errno;
        stuck_ = true;
        damageReport_ = "The settings file " + path_ + " is damaged (" + why + ") and could not be moved aside: " +
                        std::strerror(err) + ". Default settings are used.";
    }
    // Without the new stamp, the next call would see the moved file as a change and load again.
    stamp_ = Stamp::of(path_);
}

base::Status UserHiveFile::save(const Hive& changed) {
    if (base::Status made = base::paths::makeDirectories(path_.substr(0, path_.rfind('/'))); !made.ok()) return made;
    if (stuck_) return base::fail(damageReport_);
    if (base::Status written = base::writeFileAtomically(path_, serializeHive(changed)); !written.ok()) return written;
    // Memory changes only after the write has succeeded, so a failed save leaves the old hive
    // current.
    hive_ = changed;
    stamp_ = Stamp::of(path_);
    return {};
}

}  // namespace platform
