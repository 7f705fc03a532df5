// The settings kept between runs (ini.ini) and the program's start at log-on.
#include "ui/WallpaperDlg.h"

#include "core/StartupRegistration.h"

#include <QCheckBox>

namespace ui {

void CWallpaperDlg::ReadIniFile() {
    state_.takeSettings(state_.files.readSettings());
    UpdateData(false);
}

void CWallpaperDlg::TakeCloseAfterFromItsBox() {
    // Without the box the setting stays as it was.
    if (m_chkCloseAfter) state_.settings.closeAfter = m_chkCloseAfter->isChecked() ? 1 : 0;
}

base::Status CWallpaperDlg::RewriteIniFile(base::Durability durability) {
    // Comes before iniFields() so that the file gets the box's present tick; the other fields are
    // written as state_ last had them.
    TakeCloseAfterFromItsBox();
    return state_.files.writeSettings(state_.iniFields(), durability);
}

void CWallpaperDlg::RegisterAtStartup() {
    // Success leaves the status line alone; a failure replaces it.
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
    // Stored before UpdateData(false), which carries state_ into the controls.
    state_.status = line;
    UpdateData(false);
}

}  // namespace ui
