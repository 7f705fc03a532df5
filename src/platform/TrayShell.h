#pragma once
// The notification area ("the shell"): add, change and delete the program's one
// icon, and hear the mouse on it. One small interface, so that tests can record
// what a window asks of the tray instead of needing one.

#include <QIcon>
#include <functional>
#include <memory>
#include <string>

class QMenu;

namespace platform {

/// The description of one notification-area icon.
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

/// What the mouse did on the icon, by the numbers of the mouse messages the icon's owner
/// dispatches on: only what a tray reports through Qt (no moves, releases or right double-clicks).
enum class TrayMouse : unsigned {
    ContextMenu = 0x7B,
    LeftDown = 0x201,
    LeftDoubleClick = 0x203,
    RightDown = 0x204,
    MiddleDown = 0x207,
};

class TrayShell {
public:
    using Notify = std::function<void(unsigned iconId, TrayMouse mouse)>;

    virtual ~TrayShell() = default;

    /// Puts the icon up; false when the desktop refuses it (no tray there now).
    /// `menu` is the icon's menu, for trays that draw it themselves.
    virtual bool add(const TrayIconData& data, QMenu* menu) = 0;
    /// Changes the icon that is up; false when none is.
    virtual bool modify(const TrayIconData& data) = 0;
    /// Takes the icon down; false when none is up.
    virtual bool remove(unsigned iconId) = 0;
    /// Whether a tray that would take the icon is there now.
    virtual bool trayPresent() = 0;

    void setNotify(Notify notify) { notify_ = std::move(notify); }

protected:
    void notify(unsigned iconId, TrayMouse mouse) const {
        if (notify_) notify_(iconId, mouse);
    }

private:
    Notify notify_;
};

/// The desktop's own tray, through Qt: StatusNotifierItem where a host runs, else
/// the XEmbed system tray.
std::unique_ptr<TrayShell> makeDesktopTrayShell();

}  // namespace platform
