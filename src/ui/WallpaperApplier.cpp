// Setting the selected image as the wallpaper, and removing the wallpaper.
#include "ui/WallpaperDlg.h"

#include "core/WallpaperChange.h"
#include "desktop/DesktopWallpaper.h"
#include "platform/DesktopStyle.h"
#include "platform/MessageBox.h"

#include <QGuiApplication>
#include <cerrno>

namespace ui {

void CWallpaperDlg::OnSetWallpaper() {
    UpdateData(true);
    lastChangeShown_ = false;
    if (m_listFiles.GetCurSel() == -1) return;
    m_szWorkPath = m_strSelected;

    const core::WallpaperChange change = ApplyWithBusyCursor();
    lastChangeShown_ = change.shown();
    if (change.shown()) {
        shownPicture_ = m_szWorkPath;
        m_szWorkPath = change.bitmapPath;
    }
    m_strStatus = change.statusLine;
    UpdateData(false);
    AppendToLog();
}

core::WallpaperChange CWallpaperDlg::ApplyWithBusyCursor() {
    // A large photo takes seconds on this thread; the cursor says the window is at work.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    desktop::flushLongLivedXConnection();
    // The list's relative names are at home in the program folder.
    core::WallpaperChange change =
        core::applyWallpaper(m_szWorkPath, m_szProgramDir, platform::readDesktopPlacement(), m_szProgramDir);
    QGuiApplication::restoreOverrideCursor();
    return change;
}

void CWallpaperDlg::AppendToLog() {
    // Never created here: the log of this run was made at start, and one removed
    // since then is passed over without harm. One that is there but cannot be
    // written is said beside the status line, so no change goes unrecorded unseen.
    if (!programDirReady_) return;
    base::Status logged = m_fileLog.open(programFolder_.file("log.txt"), platform::File::Write | platform::File::NoCreate,
                                         &m_exFile, "log.txt");
    if (logged.ok()) logged = m_fileLog.seekToEnd();
    if (logged.ok()) logged = m_fileLog.write(m_strStatus + "\n");
    m_fileLog.close();
    if (logged.ok() || logged.code() == ENOENT) return;
    m_strStatus += " (not written to log.txt: " + logged.message() + ")";
    UpdateData(false);
}

void CWallpaperDlg::OnSetBlankWallpaper() {
    m_szWorkPath.clear();
    const base::Status result = core::applyBlankWallpaper(platform::readDesktopPlacement());
    // The blank action keeps the status line and the log as they are, but a desktop
    // that refused is still said so.
    if (!result.ok())
        platform::messageBox(this, "The wallpaper was not removed: " + result.message(), "Trevanic",
                             platform::MessageIcon::Warning);
}

}  // namespace ui
