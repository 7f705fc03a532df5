// The desktop's tray through QSystemTrayIcon. Qt speaks two trays: StatusNotifierItem
// over D-Bus where a host runs, else the XEmbed system tray; the mouse reaches us
// differently on each, so the path taken decides how its reports are read.
#include "platform/TrayShell.h"

#include "platform/TrayPresence.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <optional>

namespace platform {
namespace {

using Reason = QSystemTrayIcon::ActivationReason;

struct ReasonMapping {
    Reason reason;
    TrayMouse xembed;
    TrayMouse statusNotifier;
};

// XEmbed reports presses and double-clicks as they come. A StatusNotifierItem host
// calls Activate on a left click (reported as Trigger) and never a double-click, so
// there Trigger is what opens the window; ContextMenu comes only from a host that
// draws no menu of its own.
constexpr ReasonMapping kReasons[] = {
    {QSystemTrayIcon::Trigger, TrayMouse::LeftDown, TrayMouse::LeftDoubleClick},
    {QSystemTrayIcon::DoubleClick, TrayMouse::LeftDoubleClick, TrayMouse::LeftDoubleClick},
    {QSystemTrayIcon::Context, TrayMouse::RightDown, TrayMouse::ContextMenu},
    {QSystemTrayIcon::MiddleClick, TrayMouse::MiddleDown, TrayMouse::MiddleDown},
};

// Qt asks once per process whether a StatusNotifierItem host runs, the first time a
// QSystemTrayIcon is made, and keeps that path for good. We ask at the same moment,
// so that our reading of its reports matches the path it took.
std::optional<bool> g_statusNotifierPath;

class QtTrayShell final : public TrayShell {
public:
    bool add(const TrayIconData& data, QMenu* menu) override {
        if (icon_ || !trayPresent()) return false;
        if (!g_statusNotifierPath) g_statusNotifierPath = statusNotifierHostPresent();
        icon_ = std::make_unique<QSystemTrayIcon>();
        iconId_ = data.id;
        apply(data);
        // A StatusNotifierItem host draws the menu itself from the item's menu; on XEmbed
        // the owner shows it, so Qt must not pop it up a second time.
        if (*g_statusNotifierPath && menu) icon_->setContextMenu(menu);
        QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                         [this](Reason reason) { report(reason); });
        icon_->show();
        if (!icon_->isVisible()) {
            icon_.reset();
            return false;
        }
        return true;
    }

    bool modify(const TrayIconData& data) override {
        if (!icon_) return false;
        apply(data);
        return true;
    }

    bool remove(unsigned) override {
        if (!icon_) return false;
        icon_.reset();
        return true;
    }

    bool trayPresent() override {
        // Once Qt has chosen, only a tray of that kind can take the icon.
        if (g_statusNotifierPath) return *g_statusNotifierPath ? statusNotifierHostPresent() : xembedTrayPresent();
        return statusNotifierHostPresent() || xembedTrayPresent();
    }

private:
    void apply(const TrayIconData& data) {
        if (data.flags & TrayIconData::kIcon) icon_->setIcon(data.icon);
        if (data.flags & TrayIconData::kTip) icon_->setToolTip(QString::fromStdString(data.tip));
    }

    void report(Reason reason) {
        for (const auto& mapping : kReasons) {
            if (mapping.reason != reason) continue;
            const TrayMouse mouse = *g_statusNotifierPath ? mapping.statusNotifier : mapping.xembed;
            // Delivered from the event loop, as a posted message would be: what it leads to
            // (a menu, the icon taken down) must not run inside the icon's own mouse
            // handler, which Qt's XEmbed icon deletes along with the icon.
            QMetaObject::invokeMethod(
                qApp,
                [this, icon = QPointer<QSystemTrayIcon>(icon_.get()), id = iconId_, mouse] {
                    if (icon && icon == icon_.get()) notify(id, mouse);  // an icon since taken down tells nothing
                },
                Qt::QueuedConnection);
            return;
        }
    }

    std::unique_ptr<QSystemTrayIcon> icon_;
    unsigned iconId_ = 0;
};

}  // namespace

std::unique_ptr<TrayShell> makeDesktopTrayShell() { return std::make_unique<QtTrayShell>(); }

}  // namespace platform
