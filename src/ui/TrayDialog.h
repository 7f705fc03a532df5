#pragma once
// A dialog that owns one icon in the notification area. Minimising puts the window
// into the tray; the icon brings it back. Where the desktop has no tray, the window
// minimises to the task bar instead and moves into a tray that turns up later, so
// that it is never left without a way back.

#include "framework/Dialog.h"
#include "platform/TrayShell.h"

#include <QIcon>
#include <QMenu>
#include <QTimer>
#include <memory>
#include <string>

namespace ui {

using platform::TrayIconData;

class CTrayDialog : public framework::Dialog {
    Q_OBJECT
public:
    CTrayDialog(const res::DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    ~CTrayDialog() override;

    void SetTrayIcon(const QIcon& icon);
    /// Loads icon `resourceId`; false (and the record unchanged) when there is none.
    bool SetTrayIcon(int resourceId);
    /// 1 to 63 characters.
    void SetTrayTooltip(const std::string& tip);
    /// Loads menu `menuId`; its first popup is what the icon shows.
    bool LoadTrayMenu(int menuId);

    /// Puts the icon up. False, without asking the tray, when it is up already; false
    /// when the tray refuses it.
    bool ShowTrayIcon();
    /// Takes the icon down. False, without asking the tray, when it is not up.
    bool HideTrayIcon();
    /// Shows a changed picture or tooltip. False when the icon is not up.
    bool RefreshTrayIcon();
    bool IsTrayIconShown() const { return m_bIconShown; }
    /// Keeps the icon up while the window is shown too, for as long as `keep`, where the desktop
    /// can minimise the window without telling us (Wayland): the window may then be minimised
    /// any time, and the icon is its way back. Letting go takes the icon down if the window shows.
    void KeepTrayIconWhileShown(bool keep);

    /// The tray this window talks to; the desktop's own unless a test gives another.
    void setTrayShell(std::unique_ptr<platform::TrayShell> shell);
    const TrayIconData& trayIconData() const { return m_nid; }
    QMenu* trayMenu() const { return m_menuTray.get(); }
    /// Whether the window waits, minimised, for a tray to appear.
    bool isWaitingForTray() const { return trayRetry_.isActive(); }

    /// What the tray reports: the icon's id and what the mouse did on it.
    void OnTrayCallback(unsigned iconId, platform::TrayMouse mouse);

protected:
    virtual void OnTrayLeftDoubleClick(const QPoint& point);
    virtual void OnTrayRightDown(const QPoint& point);

    void OnSysCommand(int id) override;
    void OnDestroy() override;
    void changeEvent(QEvent* event) override;

    /// Every way into the tray (minimise, a button, the countdown, the quiet start):
    /// hidden with the icon up, or, where no tray takes the icon, minimised to the
    /// task bar until one does.
    void MoveToTray();
    /// Shows the window again and brings it to the front, also where the desktop minimised it
    /// without telling us.
    void ShowFromTray();
    /// Takes the icon down as the window comes back, unless it is kept as its way back. False
    /// when the icon was not up or would not come down.
    bool TakeTrayIconDownForShowing();

    bool m_bIconShown = false;
    bool m_bKeepIconWhileShown = false;
    TrayIconData m_nid;
    std::unique_ptr<QMenu> m_menuTray;
    unsigned m_nMenuDefault = 0;

private:
    // The class's own, which this program does not use.
    /// A single press on the icon: nothing.
    virtual void OnTrayLeftDown(const QPoint& point);
    /// Loads the icon named `resourceName`; false (and the record unchanged) when there is none.
    bool SetTrayIcon(const char* resourceName);
    /// Takes `menu` as the icon's menu.
    bool AttachTrayMenu(std::unique_ptr<QMenu> menu);
    void SetHideOnMinimize(bool hide) { m_bHideOnMinimize = hide; }
    /// Minimising hides the window into the tray; nothing in this program sets it otherwise.
    bool m_bHideOnMinimize = true;

    /// Hidden, with the icon up: leaves no task-bar entry and no minimised state behind.
    void EnterTray();
    /// No tray took the icon: minimise where the desktop keeps windows, and look again.
    void MinimizeToTaskBar();
    void RetryTray();

    std::unique_ptr<platform::TrayShell> shell_;
    QTimer trayRetry_;
    int retriesLeft_ = 0;
    bool minimizingToTaskBar_ = false;
    bool activatedWhileWaiting_ = false;
};

}  // namespace ui
