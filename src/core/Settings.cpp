/*
 * Reads ini.ini into fields and saves fields over the text already in the file, treating the
 * paused flag in both directions as a separate step after the other values.
 */
#include "core/Settings.h"

#include "base/Io.h"

namespace core {

engine::IniFields loadSettings(const std::string& iniPath) {
    const base::Result<std::string> file = base::readWholeFile(iniPath);
    if (!file.ok()) return {};
    engine::IniFields fields = engine::withValues({}, engine::readIniValues(file.value()));
    fields.paused = engine::readPausedValue(file.value()).value_or(fields.paused);
    return fields;
}

base::Status saveSettings(const std::string& iniPath, const engine::IniFields& fields, base::Durability durability) {
    const base::Result<std::string> old = base::readWholeFile(iniPath);
    // An old file that cannot be read counts as empty text here, so the save still goes ahead.
    const std::string eight = engine::rewriteIniValues(old.ok() ? old.value() : std::string(), engine::toValues(fields));
    return base::writeFileAtomically(iniPath, engine::rewritePausedValue(eight, fields.paused), durability);
}

}  // namespace core
