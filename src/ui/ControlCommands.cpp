// The changes asked for from outside the window, by the session bus and the tray menu:
// the next and the previous picture, and pictures put at the end of the list. Each goes
// through the window's own handlers, so it writes wallpaper.bmp, the status line and
// log.txt as a button or a tick would.
#include "ui/WallpaperDlg.h"

#include "engine/Countdown.h"
#include "engine/ImageFormat.h"
#include "engine/StatusLine.h"
#include "res/ResourceIds.h"

#include <QAction>
#include <QMenu>
#include <sys/stat.h>

namespace ui {
namespace {

namespace id = res::ids;

/// Why `path` cannot go into the list, or nothing: an absolute name of a file that is
/// there, of a format the program reads.
std::optional<std::string> refusalOf(const std::string& path) {
    struct stat st {};
    if (path.empty() || path.front() != '/' || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return engine::status::fileNotFound(path);
    if (!engine::formatCodeForExtension(engine::fileExtension(path))) return engine::status::unknownType(path);
    return std::nullopt;
}

}  // namespace

base::Status CWallpaperDlg::Refuse(const std::string& line) {
    ShowStatus(line);
    return base::fail(line);
}

base::Status CWallpaperDlg::OnNextWallpaper() { return StepRotation(&engine::nextInRotation); }

base::Status CWallpaperDlg::OnPreviousWallpaper() { return StepRotation(&engine::previousInRotation); }

base::Status CWallpaperDlg::StepRotation(int (*step)(int current, int count)) {
    if (m_listFiles.GetCount() == 0) return Refuse(engine::status::emptyList());
    // From the entry shown now, as the countdown's own change goes.
    m_nCurIndex = step(m_listFiles.GetCurSel(), m_listFiles.GetCount());
    m_listFiles.SetCurSel(m_nCurIndex);
    OnSetWallpaper();
    const bool shown = lastChangeShown_;
    const std::string line = m_strStatus;
    // The interval restarts whether or not the picture could be shown, as after a tick's change.
    RestartInterval();
    UpdateTrayItems();
    if (!shown) return base::fail(line);
    return {};
}

base::Status CWallpaperDlg::OnAddImages(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        if (const auto refusal = refusalOf(path)) return Refuse(*refusal);
    for (const std::string& path : paths) {
        m_strPicked = path;
        m_listFiles.InsertString(-1, m_strPicked);
    }
    if (!paths.empty()) keepListIni_ = false;  // a list the user builds is saved
    ShowStatus(engine::status::added(static_cast<int>(paths.size())));
    UpdateTrayItems();
    return {};
}

void CWallpaperDlg::OnTrayNext() { (void)OnNextWallpaper(); }

void CWallpaperDlg::OnTrayPauseOrResume() { (void)(paused_ ? OnResumeCountdown() : OnPauseCountdown()); }

void CWallpaperDlg::UpdateTrayItems() {
    if (!m_menuTray) return;
    for (QAction* item : m_menuTray->actions()) {
        const int itemId = item->data().toInt();
        if (itemId == id::TrayNext) item->setEnabled(m_listFiles.GetCount() > 0);
        if (itemId != id::TrayPauseOrResume) continue;
        item->setText(paused_ ? QStringLiteral("Resume") : QStringLiteral("Pause"));
        item->setEnabled(counting_);
    }
}

}  // namespace ui
