// The changes asked for from outside the window, by the session bus and the tray menu:
// the next and the previous picture, and pictures put at the end of the list. Each goes
// through the window's own handlers, so it writes wallpaper.bmp, the status line and
// log.txt as a button or a tick would.
#include "ui/WallpaperDlg.h"

#include "core/Pictures.h"
#include "engine/Countdown.h"
#include "engine/StatusLine.h"
#include "res/ResourceIds.h"

#include <QAction>
#include <QMenu>

namespace ui {
namespace {

namespace id = res::ids;

}  // namespace

base::Status CWallpaperDlg::Refuse(const std::string& line) {
    ShowStatus(line);
    return base::fail(line);
}

base::Status CWallpaperDlg::OnNextWallpaper() { return StepRotation(&engine::nextInRotation); }

base::Status CWallpaperDlg::OnPreviousWallpaper() { return StepRotation(&engine::previousInRotation); }

base::Status CWallpaperDlg::StepRotation(int (*step)(int current, int count)) {
    core::ImageList& list = state_.list;
    if (list.empty()) return Refuse(engine::status::emptyList());
    // From the entry shown now, as the countdown's own change goes.
    list.select(step(list.selected(), list.count()));
    const bool shown = ApplySelected();
    const std::string line = state_.status;
    // The interval restarts whether or not the picture could be shown, as after a tick's change.
    RestartInterval();
    UpdateTrayItems();
    if (!shown) return base::fail(line);
    return {};
}

base::Status CWallpaperDlg::OnAddImages(const std::vector<std::string>& paths) {
    core::FoundPictures found = core::findPictures(paths, state_.files.folder().path);
    if (!found.refusal.empty()) return Refuse(found.refusal);
    const int added = static_cast<int>(found.pictures.size());
    // Appended as Insert and a drop append, and taken back by one Undo.
    state_.list.append(std::move(found.pictures));
    UpdateUndoItem();
    ShowStatus(engine::status::added(added, found.skipped));
    UpdateTrayItems();
    return {};
}

void CWallpaperDlg::OnTrayNext() { (void)OnNextWallpaper(); }

void CWallpaperDlg::OnTrayPauseOrResume() {
    (void)(state_.countdown.paused() ? OnResumeCountdown() : OnPauseCountdown());
}

void CWallpaperDlg::UpdateTrayItems() {
    if (!m_menuTray) return;
    for (QAction* item : m_menuTray->actions()) {
        const int itemId = item->data().toInt();
        if (itemId == id::TrayNext) item->setEnabled(!state_.list.empty());
        if (itemId != id::TrayPauseOrResume) continue;
        item->setText(state_.countdown.paused() ? QStringLiteral("Resume") : QStringLiteral("Pause"));
        item->setEnabled(state_.countdown.active());
    }
}

}  // namespace ui
