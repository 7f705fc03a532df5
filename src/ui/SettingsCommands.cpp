// The settings kept between runs (ini.ini) and the program's start at log-on.
#include "ui/WallpaperDlg.h"

#include "base/AtomicFile.h"
#include "base/Io.h"
#include "core/StartupRegistration.h"
#include "engine/IniFile.h"
#include "res/ResourceIds.h"

#include <QCheckBox>

namespace ui {
std::array<int*, engine::kIniValueCount> CWallpaperDlg::IniMembers() {
    return {&m_nSeconds, &m_nMinutes, &m_nHours, &m_bTimerRunning, &m_nSavedIndex, &m_nSavedElapsed, &m_nMode,
            &m_bCloseAfter};
}

void CWallpaperDlg::ReadIniFile() {
    // A missing or short file starts from the defaults, silently; the next save completes it.
    const auto members = IniMembers();
    for (int i = 0; i < engine::kIniValueCount; ++i) *members[i] = engine::kIniFields[i].defaultValue;
    if (!programDirReady_) return;
    RestoreProgramDirectory();
    if (const base::Result<std::string> file = base::readWholeFile("ini.ini"); file.ok()) {
        const engine::IniValues values = engine::readIniValues(file.value());
        for (int i = 0; i < engine::kIniValueCount; ++i)
            if (values[i]) *members[i] = *values[i];
    }
    UpdateData(false);
    iniOnDisk_ = IniValuesNow();
}

std::array<int, engine::kIniValueCount> CWallpaperDlg::IniValuesNow() {
    if (m_chkCloseAfter) m_bCloseAfter = m_chkCloseAfter->isChecked() ? 1 : 0;
    std::array<int, engine::kIniValueCount> values{};
    const auto members = IniMembers();
    for (int i = 0; i < engine::kIniValueCount; ++i) values[i] = *members[i];
    return values;
}

base::Status CWallpaperDlg::RewriteIniFile() { return RewriteIniFile(base::Durability::Flushed); }

base::Status CWallpaperDlg::RewriteIniFile(base::Durability durability) {
    if (!programDirReady_) return {};
    RestoreProgramDirectory();
    const std::array<int, engine::kIniValueCount> values = IniValuesNow();
    const std::string target = m_szProgramDir + "/ini.ini";
    const base::Result<std::string> old = base::readWholeFile(target);
    base::Status written = base::writeFileAtomically(
        target, engine::rewriteIniValues(old.ok() ? old.value() : std::string(), values), durability);
    if (written.ok()) iniOnDisk_ = values;
    return written;
}

void CWallpaperDlg::RegisterAtStartup() {
    if (const base::Status registered = core::registerAtStartup(); !registered.ok()) ShowStatus(registered.message());
}

void CWallpaperDlg::UnregisterAtStartup() {
    if (const base::Status removed = core::unregisterAtStartup(); !removed.ok()) ShowStatus(removed.message());
}

bool CWallpaperDlg::StartupEntryDiffers() { return core::startupEntryDiffers(); }

void CWallpaperDlg::OnNoStartup() {
    if (m_chkNoStartup->isChecked()) UnregisterAtStartup();
    else RegisterAtStartup();
}

void CWallpaperDlg::ShowStatus(const std::string& line) {
    m_strStatus = line;
    UpdateData(false);
}

}  // namespace ui
