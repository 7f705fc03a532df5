// Ending the program, the About box, the wallpaper style, and taking back the list's
// last changes.
#include "ui/WallpaperDlg.h"

#include "res/ResourceIds.h"
#include "ui/AboutDlg.h"
#include "ui/OptionsDlg.h"

#include <QAction>
#include <QMenuBar>

namespace ui {
namespace {

namespace id = res::ids;

}  // namespace

// Both read and check the fields first: a refused one keeps the window open.
void CWallpaperDlg::OnCloseProgram() { OnOK(); }

void CWallpaperDlg::OnExit() { OnOK(); }

void CWallpaperDlg::OnAbout() {
    CAboutDlg about(this);
    (void)about.DoModal();
}

void CWallpaperDlg::OnOptions() {
    COptionsDlg options(this);
    if (options.DoModal() == framework::IDOK) OnSetWallpaper();
}

void CWallpaperDlg::OnUndoList() {
    if (state_.list.undo()) UpdateUndoItem();
}

void CWallpaperDlg::UpdateUndoItem() {
    // Greyed while there is nothing to take back, as editors do.
    if (!menuBar()) return;
    for (QAction* action : menuBar()->findChildren<QAction*>())
        if (action->data().toInt() == id::MenuUndoList) action->setEnabled(state_.list.canUndo());
}

}  // namespace ui
