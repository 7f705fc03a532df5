#pragma once
// The program folder's three files as one run keeps them: ini.ini rewritten in place, list.ini
// written whole, and log.txt, emptied at the start and appended to at each change. Outside a
// folder that cannot be used nothing is touched: a file there may be anybody's.

#include "base/AtomicFile.h"
#include "base/Result.h"
#include "core/ProgramFolder.h"
#include "engine/IniFile.h"

#include <string>
#include <string_view>

namespace core {

class ProgramFiles {
public:
    /// Over `folder`, which findProgramFolder gives.
    explicit ProgramFiles(ProgramFolder folder = {});

    const ProgramFolder& folder() const { return folder_; }
    bool usable() const { return folder_.usable.ok(); }

    /// The settings ini.ini holds, the defaults for what it lacks (for all of them outside a usable folder).
    engine::IniFields readSettings();
    /// Rewrites ini.ini with `fields`.
    base::Status writeSettings(const engine::IniFields& fields, base::Durability durability);
    /// Whether `fields` differ from what ini.ini holds, as far as this run knows.
    bool settingsDiffer(const engine::IniFields& fields) const { return usable() && fields != onDisk_; }

    /// list.ini's bytes; the failure's code is the errno (ENOENT: there is none).
    base::Result<std::string> readList() const;
    /// Writes list.ini whole or not at all: a crash or a full disk never leaves it empty or cut.
    base::Status writeList(std::string_view bytes) const;

    /// Empties log.txt: the change log covers one run.
    base::Status startLog();
    /// Appends `line` to log.txt. Never created here: a log removed since the start is passed over.
    base::Status appendToLog(const std::string& line);
    /// log.txt's absolute name.
    std::string logPath() const;

private:
    ProgramFolder folder_;
    /// What ini.ini holds as far as this run knows: read at the start, then each write.
    engine::IniFields onDisk_;
};

}  // namespace core
