/*
 * Reads and writes the program's files through one ProgramFolder, checking usable() before
 * touching the disk. In an unusable folder writes report success and do nothing, while readList
 * fails. startLog has to come before appendToLog, which does not create the log.
 */
#include "core/ProgramFiles.h"

#include "base/Io.h"
#include "base/Paths.h"
#include "core/Settings.h"
#include "platform/File.h"

#include <cerrno>

namespace core {

using base::paths::kListFile;
using base::paths::kLogFile;
using base::paths::kSettingsFile;

ProgramFiles::ProgramFiles(ProgramFolder folder) : folder_(std::move(folder)) {}

engine::IniFields ProgramFiles::readSettings() {
    if (!usable()) return {};
    // Remembered so that settingsDiffer can compare without reading the file again.
    onDisk_ = loadSettings(folder_.file(kSettingsFile));
    return onDisk_;
}

base::Status ProgramFiles::writeSettings(const engine::IniFields& fields, base::Durability durability) {
    if (!usable()) return {};
    base::Status written = saveSettings(folder_.file(kSettingsFile), fields, durability);
    // Updated only after a successful write; after a failed one settingsDiffer still compares with
    // the older fields.
    if (written.ok()) onDisk_ = fields;
    return written;
}

base::Result<std::string> ProgramFiles::readList() const {
    // ENOENT makes an unusable folder look like one with no list file.
    if (!usable()) return base::fail(ENOENT, std::string("the program folder cannot be used"));
    return base::readWholeFile(folder_.file(kListFile));
}

base::Status ProgramFiles::writeList(std::string_view bytes) const {
    if (!usable()) return {};
    return base::writeFileAtomically(folder_.file(kListFile), bytes);
}

base::Status ProgramFiles::startLog() {
    if (!usable()) return {};
    platform::File log;
    return log.open(logPath(), platform::File::Write | platform::File::Create, kLogFile);
}

base::Status ProgramFiles::appendToLog(const std::string& line) {
    if (!usable()) return {};
    platform::File log;
    // Each step runs only if the one before succeeded, so the first failure is the one returned.
    base::Status logged = log.open(logPath(), platform::File::Write | platform::File::NoCreate, kLogFile);
    if (logged.ok()) logged = log.seekToEnd();
    if (logged.ok()) logged = log.write(line + "\n");
    if (!logged.ok() && logged.code() == ENOENT) return {};
    return logged;
}

std::string ProgramFiles::logPath() const { return folder_.file(kLogFile); }

}  // namespace core
