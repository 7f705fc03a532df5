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

void CWallpaperDlg::RememberWholeList() {
    listUndo_.rememberWholeList(m_listFiles, keepListIni_);
    UpdateUndoItem();
}

void CWallpaperDlg::OnUndoList() {
    if (!listUndo_.undo(m_listFiles, keepListIni_)) return;
    UpdateUndoItem();
}

void CWallpaperDlg::UpdateUndoItem() {
    // Greyed while there is nothing to take back, as editors do.
    if (!menuBar()) return;
    for (QAction* action : menuBar()->findChildren<QAction*>())
        if (action->data().toInt() == id::MenuUndoList) action->setEnabled(!listUndo_.empty());
}

}  // namespace ui
