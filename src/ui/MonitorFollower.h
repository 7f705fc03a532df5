#pragma once
// While the program runs (in the tray, counting, or open), the wallpaper follows the monitors:
// when one is added, removed, turned or set to another size or scale, the picture the desktop
// shows is composed again for them; with a picture on each monitor, the window shares the list
// out over them again.

#include "platform/ScreenWatcher.h"

#include <QObject>

#include <functional>
#include <string>

namespace ui {

class MonitorFollower : public QObject {
public:
    /// Follows the monitors for the wallpaper.bmp of `programDir`, unless `sharedOut` (asked first at
    /// each change) gave them their pictures itself; lives as long as `parent`.
    MonitorFollower(std::string programDir, std::function<bool()> sharedOut, QObject* parent);

private:
    void OnMonitorsChanged();

    std::string programDir_;
    std::function<bool()> sharedOut_;
    platform::ScreenWatcher watcher_;
};

}  // namespace ui
