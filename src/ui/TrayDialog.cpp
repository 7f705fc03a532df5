#include "ui/TrayDialog.h"

#include "framework/MenuFactory.h"
#include "res/Resources.h"

#include <QDebug>

namespace ui {

CTrayDialog::CTrayDialog(const res::DialogTemplate& dialogTemplate, QWidget* parent)
    : framework::Dialog(dialogTemplate, parent) {}

void CTrayDialog::SetTrayIcon(const QIcon& icon) {
    Q_ASSERT(!icon.isNull());
    m_nid.icon = icon;
    m_nid.flags |= TrayIconData::kIcon;
}

bool CTrayDialog::SetTrayIcon(int resourceId) {
    Q_ASSERT(resourceId > 0);
    const QIcon icon = res::icon(resourceId);
    if (icon.isNull()) {
#ifndef NDEBUG
        qDebug("%s", "FAILED TO LOAD ICON\n");
#endif
        return false;
    }
    SetTrayIcon(icon);
    return true;
}

void CTrayDialog::SetTrayTooltip(const std::string& tip) {
    Q_ASSERT(!tip.empty() && tip.size() <= 63);
    m_nid.tip = tip.substr(0, 63);
    m_nid.flags |= TrayIconData::kTip;
}

bool CTrayDialog::LoadTrayMenu(int menuId) {
    m_menuTray = std::make_unique<QMenu>();
    framework::fillPopup(*m_menuTray, res::menu(menuId), [this](int id) { dispatchCommand(id); });
    return !m_menuTray->isEmpty();
}

}  // namespace ui
