// Write-through: a change of the list or of a setting reaches its file within a second, so
// that nothing the user did is lost when the program cannot save at its end (SIGKILL, a
// crash, the X server going away). Changes close together are written once, whole.
#include "ui/WallpaperDlg.h"

#include <QCheckBox>

namespace ui {
namespace {

// Short enough to stay within the second behind a slow disk's flush, long enough to
// write a burst of clicks once.
constexpr int kWriteThroughDelayMs = 200;

}  // namespace

void CWallpaperDlg::WatchForChanges() {
    writeThrough_.setSingleShot(true);
    writeThrough_.setInterval(kWriteThroughDelayMs);
    connect(&writeThrough_, &QTimer::timeout, this, &CWallpaperDlg::WriteThrough);
    // Every change of the entries, by a command, Undo, a load or the bus, passes through the list.
    listView_.onEntriesChanged([this] { ScheduleWriteThrough(); });
    // The one setting that changes without a command.
    if (m_chkCloseAfter) connect(m_chkCloseAfter, &QCheckBox::toggled, this, [this] { ScheduleWriteThrough(); });
}

void CWallpaperDlg::ScheduleWriteThrough() {
    // Not restarted by later changes: the first of them waits no longer than the delay.
    if (!writeThroughEnded_ && !writeThrough_.isActive()) writeThrough_.start();
}

void CWallpaperDlg::WriteThrough() {
    if (writeThroughEnded_) return;
    core::ImageList& list = state_.list;
    if (list.unsaved() && !list.fileLeftAsItIs()) {
        if (const base::Status saved = state_.files.writeList(list.listFile()); saved.ok()) list.markSaved();
        else ShowStatus("The image list was not saved: " + saved.message());
    }
    // The countdown's own saves keep its place; this writes what the user changed.
    TakeCloseAfterFromItsBox();
    if (state_.files.settingsDiffer(state_.iniFields()))
        if (const base::Status saved = RewriteIniFile(); !saved.ok())
            ShowStatus("The settings were not saved: " + saved.message());
}

}  // namespace ui
