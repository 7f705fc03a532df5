#pragma once
// A dialog that owns one icon in the notification area: its picture, tooltip and
// menu are set up here while the window is made.

#include "framework/Dialog.h"

#include <QIcon>
#include <QMenu>
#include <memory>
#include <string>

namespace ui {

/// The description of the one notification-area icon.
struct TrayIconData {
    static constexpr unsigned kMessage = 0x1;   ///< callbacks wanted
    static constexpr unsigned kIcon = 0x2;      ///< the picture is set
    static constexpr unsigned kTip = 0x4;       ///< the tooltip is set
    static constexpr unsigned kCallbackMessage = 1025;

    unsigned id = 1;
    unsigned flags = kMessage;
    QIcon icon;
    std::string tip;
};

class CTrayDialog : public framework::Dialog {
    Q_OBJECT
public:
    CTrayDialog(const res::DialogTemplate& dialogTemplate, QWidget* parent = nullptr);

    void SetTrayIcon(const QIcon& icon);
    /// Loads icon `resourceId`; false (and the record unchanged) when there is none.
    bool SetTrayIcon(int resourceId);
    /// 1 to 63 characters.
    void SetTrayTooltip(const std::string& tip);
    /// Loads menu `menuId`; its first popup is what the icon shows.
    bool LoadTrayMenu(int menuId);

    const TrayIconData& trayIconData() const { return m_nid; }
    QMenu* trayMenu() const { return m_menuTray.get(); }

protected:
    bool m_bHideOnMinimize = true;
    bool m_bIconShown = false;
    TrayIconData m_nid;
    std::unique_ptr<QMenu> m_menuTray;
    unsigned m_nMenuDefault = 0;
};

}  // namespace ui
