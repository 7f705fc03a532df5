#include "ui/MonitorFollower.h"

#include "core/WallpaperChange.h"
#include "platform/DesktopStyle.h"

namespace ui {

MonitorFollower::MonitorFollower(std::string programDir, std::function<bool()> sharedOut, QObject* parent)
    : QObject(parent), programDir_(std::move(programDir)), sharedOut_(std::move(sharedOut)),
      watcher_([this] { OnMonitorsChanged(); }, this) {}

void MonitorFollower::OnMonitorsChanged() {
    if (sharedOut_ && sharedOut_()) return;
    // Not a change of the wallpaper the user asked for: no status line, no log line. A desktop
    // that refuses keeps showing its own scaling of the picture until the next change.
    (void)core::showWallpaperAgain(programDir_, platform::readDesktopPlacement());
}

}  // namespace ui
