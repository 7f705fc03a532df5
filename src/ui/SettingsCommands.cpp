// The settings kept between runs (ini.ini) and the program's start at log-on.
#include "ui/WallpaperDlg.h"

#include "core/Settings.h"
#include "core/StartupRegistration.h"
#include "res/ResourceIds.h"

#include <QCheckBox>

namespace ui {

void CWallpaperDlg::ReadIniFile() {
    if (!programDirReady_) {
        TakeIniFields({});
        return;
    }
    TakeIniFields(core::loadSettings(programFolder_.file("ini.ini")));
    UpdateData(false);
    iniOnDisk_ = IniFieldsNow();
}

void CWallpaperDlg::TakeIniFields(const engine::IniFields& f) {
    m_nSeconds = f.seconds;
    m_nMinutes = f.minutes;
    m_nHours = f.hours;
    m_bTimerRunning = f.timerRunning;
    m_nSavedIndex = f.listPosition;
    m_nSavedElapsed = f.elapsed;
    m_nMode = f.mode;
    m_bCloseAfter = f.closeAfter;
    savedPaused_ = f.paused;
}

engine::IniFields CWallpaperDlg::IniFieldsNow() {
    // The close-after value is the box as it is now; the rest are the members as they stand.
    if (m_chkCloseAfter) m_bCloseAfter = m_chkCloseAfter->isChecked() ? 1 : 0;
    return {m_nSeconds,     m_nMinutes, m_nHours,      m_bTimerRunning, m_nSavedIndex,
            m_nSavedElapsed, m_nMode,    m_bCloseAfter, savedPaused_};
}

base::Status CWallpaperDlg::RewriteIniFile() { return RewriteIniFile(base::Durability::Flushed); }

base::Status CWallpaperDlg::RewriteIniFile(base::Durability durability) {
    if (!programDirReady_) return {};
    const engine::IniFields fields = IniFieldsNow();
    base::Status written = core::saveSettings(programFolder_.file("ini.ini"), fields, durability);
    if (written.ok()) iniOnDisk_ = fields;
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
