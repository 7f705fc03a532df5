#include "ui/TrayDialog.h"

#include "framework/MenuFactory.h"
#include "res/Resources.h"

#include <QCursor>
#include <QLoggingCategory>
#include <QEvent>
#include <QGuiApplication>
#include <QWindowStateChangeEvent>

namespace ui {
namespace {

using platform::TrayMouse;

// At log-on the panel often starts seconds after us: look for it this long.
constexpr int kTrayRetryPeriodMs = 500;
constexpr int kTrayRetries = 60;

// Traces for the developer, off in every build type unless asked for with
// QT_LOGGING_RULES="trevanic.tray.debug=true" (Debian builds without NDEBUG).
Q_LOGGING_CATEGORY(lcTray, "trevanic.tray", QtWarningMsg)

void trace(const char* text) { qCDebug(lcTray, "%s", text); }

// Wayland has no minimised state a client can read: the compositor minimises and restores
// without telling Qt, and the next configure clears the flag Qt set. There the user's
// taking the window back shows as its being activated.
bool minimizedStateReported() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace

CTrayDialog::CTrayDialog(const res::DialogTemplate& dialogTemplate, QWidget* parent)
    : framework::Dialog(dialogTemplate, parent) {
    setTrayShell(platform::makeDesktopTrayShell());
    connect(&trayRetry_, &QTimer::timeout, this, &CTrayDialog::RetryTray);
}

CTrayDialog::~CTrayDialog() = default;

void CTrayDialog::setTrayShell(std::unique_ptr<platform::TrayShell> shell) {
    shell_ = std::move(shell);
    shell_->setNotify([this](unsigned iconId, TrayMouse mouse) { OnTrayCallback(iconId, mouse); });
}

void CTrayDialog::SetTrayIcon(const QIcon& icon) {
    Q_ASSERT(!icon.isNull());
    m_nid.icon = icon;
    m_nid.flags |= TrayIconData::kIcon;
}

bool CTrayDialog::SetTrayIcon(int resourceId) {
    Q_ASSERT(resourceId > 0);
    const QIcon icon = res::icon(resourceId);
    if (icon.isNull()) {
        trace("FAILED TO LOAD ICON\n");
        return false;
    }
    SetTrayIcon(icon);
    return true;
}

bool CTrayDialog::SetTrayIcon(const char* resourceName) {
    const QIcon icon = res::namedIcon(resourceName);
    if (icon.isNull()) {
        trace("FAILED TO LOAD ICON\n");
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

bool CTrayDialog::AttachTrayMenu(std::unique_ptr<QMenu> menu) {
    m_menuTray = std::move(menu);
    return true;
}

bool CTrayDialog::ShowTrayIcon() {
    if (m_bIconShown) {
        trace("ICON ALREADY VISIBLE");
        return false;
    }
    const bool accepted = shell_->add(m_nid, m_menuTray.get());
    if (accepted) m_bIconShown = true;
    return accepted;
}

bool CTrayDialog::HideTrayIcon() {
    if (!m_bIconShown) {
        trace("ICON ALREADY HIDDEN");
        return false;
    }
    const bool accepted = shell_->remove(m_nid.id);
    if (accepted) m_bIconShown = false;
    return accepted;
}

bool CTrayDialog::RefreshTrayIcon() {
    if (!m_bIconShown) {
        trace("ICON NOT VISIBLE");
        return false;
    }
    return shell_->modify(m_nid);
}

void CTrayDialog::OnTrayCallback(unsigned iconId, TrayMouse mouse) {
    struct Dispatch {
        TrayMouse mouse;
        void (CTrayDialog::*slot)(const QPoint&);
    };
    // The middle button reaches no slot.
    static constexpr Dispatch kDispatch[] = {
        {TrayMouse::LeftDown, &CTrayDialog::OnTrayLeftDown},
        {TrayMouse::LeftDoubleClick, &CTrayDialog::OnTrayLeftDoubleClick},
        {TrayMouse::RightDown, &CTrayDialog::OnTrayRightDown},
        {TrayMouse::ContextMenu, &CTrayDialog::OnTrayRightDown},
    };
    if (iconId != 1) return;
    for (const auto& d : kDispatch) {
        if (d.mouse != mouse) continue;
        (this->*d.slot)(QCursor::pos());
        return;
    }
}

void CTrayDialog::OnTrayLeftDown(const QPoint&) {}

void CTrayDialog::OnTrayLeftDoubleClick(const QPoint&) {
    if (!m_bHideOnMinimize) return;
    if (TakeTrayIconDownForShowing()) ShowFromTray();
}

bool CTrayDialog::TakeTrayIconDownForShowing() {
    return m_bKeepIconWhileShown ? m_bIconShown : HideTrayIcon();
}

void CTrayDialog::KeepTrayIconWhileShown(bool keep) {
    const bool wasKept = m_bKeepIconWhileShown;
    m_bKeepIconWhileShown = keep && !minimizedStateReported();
    if (wasKept && !m_bKeepIconWhileShown && isVisible()) (void)HideTrayIcon();
}

void CTrayDialog::OnTrayRightDown(const QPoint& point) {
    if (!m_menuTray) return;
    m_menuTray->exec(point);
    // The default is marked after each showing, so the first one shows none.
    const QList<QAction*> items = m_menuTray->actions();
    if (m_nMenuDefault < static_cast<unsigned>(items.size()))
        m_menuTray->setDefaultAction(items[static_cast<qsizetype>(m_nMenuDefault)]);
}

void CTrayDialog::OnSysCommand(int id) {
    if (!m_bHideOnMinimize || (id & 0xFFF0) != framework::SC_MINIMIZE) {
        framework::Dialog::OnSysCommand(id);
        return;
    }
    MoveToTray();
}

void CTrayDialog::MoveToTray() {
    // The icon is asked for before the window hides: a window unmapped and at once
    // mapped minimised comes back whole under some window managers (xfwm4). An icon
    // that is up already is a way back too.
    if (ShowTrayIcon() || m_bIconShown) EnterTray();
    else MinimizeToTaskBar();
}

void CTrayDialog::EnterTray() {
    trayRetry_.stop();
    hide();
}

void CTrayDialog::MinimizeToTaskBar() {
    minimizingToTaskBar_ = true;
    showMinimized();
    minimizingToTaskBar_ = false;
    activatedWhileWaiting_ = false;
    retriesLeft_ = kTrayRetries;
    trayRetry_.start(kTrayRetryPeriodMs);
}

void CTrayDialog::RetryTray() {
    if (minimizedStateReported() ? !isMinimized() : activatedWhileWaiting_) {  // the user took it back meanwhile
        trayRetry_.stop();
        return;
    }
    if (shell_->trayPresent()) {
        trayRetry_.stop();
        if (ShowTrayIcon() || m_bIconShown) EnterTray();
        return;
    }
    if (--retriesLeft_ <= 0) trayRetry_.stop();
}

void CTrayDialog::ShowFromTray() {
    // On Wayland the compositor may have minimised the shown window without a word, and a
    // client cannot undo that: a window mapped anew comes up whole.
    if (!minimizedStateReported() && isVisible()) hide();
    // A window the window manager minimised would come back minimised. Cleared only
    // now: on X11 clearing it maps the window.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void CTrayDialog::changeEvent(QEvent* event) {
    framework::Dialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && trayRetry_.isActive())
        activatedWhileWaiting_ = true;
    if (event->type() != QEvent::WindowStateChange || minimizingToTaskBar_) return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if (!isMinimized() || (change->oldState() & Qt::WindowMinimized)) return;
    // The window manager, a task bar or the title-bar button minimised us: that is the
    // minimise command. Acted on once the state change is over.
    QTimer::singleShot(0, this, [this] {
        if (isMinimized() && isVisible()) OnSysCommand(framework::SC_MINIMIZE);
    });
}

void CTrayDialog::OnDestroy() {
    trayRetry_.stop();
    if (m_nid.id > 0 && m_bIconShown) (void)shell_->remove(m_nid.id);
}

}  // namespace ui
