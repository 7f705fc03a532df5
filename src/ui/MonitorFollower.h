#pragma once
// While the program runs (in the tray, counting, or open), the wallpaper follows the monitors:
// when one is added, removed, turned or set to another size or scale, the picture the desktop
// shows is composed again for them.

#include "platform/ScreenWatcher.h"

#include <QObject>

#include <string>

namespace ui {

class MonitorFollower : public QObject {
public:
    /// Follows the monitors for the wallpaper.bmp of `programDir`; lives as long as `parent`.
    MonitorFollower(std::string programDir, QObject* parent);

private:
    void OnMonitorsChanged();

    std::string programDir_;
    platform::ScreenWatcher watcher_;
};

}  // namespace ui
