// Setting the selected image as the wallpaper, and removing the wallpaper.
#include "ui/WallpaperDlg.h"

#include "base/Paths.h"
#include "core/WallpaperChange.h"
#include "desktop/DesktopWallpaper.h"
#include "platform/DesktopStyle.h"
#include "platform/MessageBox.h"

#include <QGuiApplication>

namespace ui {

void CWallpaperDlg::OnSetWallpaper() { (void)ApplySelected(); }

bool CWallpaperDlg::ApplySelected() {
    UpdateData(true);
    if (state_.list.selected() == -1) return false;
    const std::string image = m_strSelected;
    const core::WallpaperChange change = ApplyWithBusyCursor(image);
    if (change.shown()) state_.shownPicture = image;
    state_.status = change.statusLine;
    UpdateData(false);
    AppendToLog();
    return change.shown();
}

core::WallpaperChange CWallpaperDlg::ApplyWithBusyCursor(const std::string& image) {
    // A large photo takes seconds on this thread; the cursor says the window is at work.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    desktop::flushLongLivedXConnection();
    // The list's relative names are at home in the program folder.
    const std::string& folder = state_.files.folder().path;
    core::WallpaperChange change = core::applyWallpaper(image, folder, platform::readDesktopPlacement(), folder);
    QGuiApplication::restoreOverrideCursor();
    return change;
}

void CWallpaperDlg::AppendToLog() {
    // One there that cannot be written is said beside the status line, so no change goes unrecorded unseen.
    if (const base::Status logged = state_.files.appendToLog(state_.status); !logged.ok()) {
        state_.status += std::string(" (not written to ") + base::paths::kLogFile + ": " + logged.message() + ")";
        UpdateData(false);
    }
}

void CWallpaperDlg::OnSetBlankWallpaper() {
    const base::Status result = core::applyBlankWallpaper(platform::readDesktopPlacement());
    // The blank action keeps the status line and the log as they are, but a desktop
    // that refused is still said so.
    if (!result.ok())
        platform::messageBox(this, "The wallpaper was not removed: " + result.message(), platform::MessageIcon::Warning);
}

}  // namespace ui
