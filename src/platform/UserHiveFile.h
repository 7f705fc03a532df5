#pragma once
// The user's hive file over its life: read again when it changed under us (another
// copy of the tool, or the user's editor), set aside when damaged and never
// overwritten then, saved whole.

#include "base/Result.h"
#include "platform/HiveFile.h"

#include <ctime>
#include <string>
#include <sys/types.h>

namespace platform {

class UserHiveFile {
public:
    explicit UserHiveFile(std::string path) : path_(std::move(path)) {}

    /// The hive as the file holds it now: read again when the file changed, the
    /// defaults when it is missing or damaged.
    const Hive& current();

    /// Writes `changed` as the whole file; it becomes current. Refused while a damaged
    /// file could not be set aside.
    base::Status save(const Hive& changed);

    /// When the file was damaged at load: where it was put aside and why. Empty otherwise.
    const std::string& damageReport();

private:
    struct Stamp {
        bool exists = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        timespec mtime{};

        static Stamp of(const std::string& path);
        bool operator==(const Stamp& o) const;
    };

    void reloadIfChanged();
    void setAside(const std::string& why);

    std::string path_;
    Hive hive_;
    Stamp stamp_;
    bool loaded_ = false;
    bool stuck_ = false;  // damaged and could not be moved aside: never overwrite it
    std::string damageReport_;
};

}  // namespace platform
