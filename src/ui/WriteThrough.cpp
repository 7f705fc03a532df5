// Write-through: a change of the list or of a setting reaches its file within a second, so
// that nothing the user did is lost when the program cannot save at its end (SIGKILL, a
// crash, the X server going away). Changes close together are written once, whole.
#include "ui/WallpaperDlg.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QListWidget>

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
    // Every change of the items, by a command, Undo or a load, passes through the model.
    if (QListWidget* list = m_listFiles.widget()) {
        const QAbstractItemModel* model = list->model();
        const auto changed = [this] {
            listChanged_ = true;
            ScheduleWriteThrough();
        };
        connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(model, &QAbstractItemModel::rowsMoved, this, changed);
        connect(model, &QAbstractItemModel::modelReset, this, changed);
        connect(model, &QAbstractItemModel::dataChanged, this, changed);
        connect(model, &QAbstractItemModel::layoutChanged, this, changed);
    }
    // The one setting that changes without a command.
    if (m_chkCloseAfter) connect(m_chkCloseAfter, &QCheckBox::toggled, this, [this] { ScheduleWriteThrough(); });
}

void CWallpaperDlg::ScheduleWriteThrough() {
    // Not restarted by later changes: the first of them waits no longer than the delay.
    if (!writeThroughEnded_ && !writeThrough_.isActive()) writeThrough_.start();
}

void CWallpaperDlg::WriteThrough() {
    if (writeThroughEnded_) return;
    if (listChanged_ && ListIniWritable()) {
        if (const base::Status saved = StoreListIni(ListFileBytes()); saved.ok()) listChanged_ = false;
        else ShowStatus("The image list was not saved: " + saved.message());
    }
    // The countdown's own saves keep its place; this writes what the user changed.
    if (programDirReady_ && IniFieldsNow() != iniOnDisk_)
        if (const base::Status saved = RewriteIniFile(); !saved.ok())
            ShowStatus("The settings were not saved: " + saved.message());
}

}  // namespace ui
