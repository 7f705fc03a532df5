#include "core/Settings.h"

#include "base/Io.h"

namespace core {

engine::IniFields loadSettings(const std::string& iniPath) {
    const base::Result<std::string> file = base::readWholeFile(iniPath);
    if (!file.ok()) return {};
    return engine::withValues({}, engine::readIniValues(file.value()));
}

base::Status saveSettings(const std::string& iniPath, const engine::IniFields& fields, base::Durability durability) {
    const base::Result<std::string> old = base::readWholeFile(iniPath);
    return base::writeFileAtomically(
        iniPath, engine::rewriteIniValues(old.ok() ? old.value() : std::string(), engine::toValues(fields)), durability);
}

}  // namespace core
