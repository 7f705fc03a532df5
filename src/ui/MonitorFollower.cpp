#include "ui/MonitorFollower.h"

#include "core/WallpaperChange.h"
#include "platform/DesktopStyle.h"

namespace ui {

MonitorFollower::MonitorFollower(std::string programDir, QObject* parent)
    : QObject(parent), programDir_(std::move(programDir)), watcher_([this] { OnMonitorsChanged(); }, this) {}

void MonitorFollower::OnMonitorsChanged() {
    // Not a change of the wallpaper the user asked for: no status line, no log line. A desktop
    // that refuses keeps showing its own scaling of the picture until the next change.
    (void)core::showWallpaperAgain(programDir_, platform::readDesktopPlacement());
}

}  // namespace ui
