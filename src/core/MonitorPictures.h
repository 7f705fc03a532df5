#pragma once
// A picture for each monitor: the change that shares the list out over the monitors in their
// reading order, and "Set Wallpaper", which puts one picture on the window's monitor and keeps
// the others. With one monitor the window makes the change of WallpaperChange.h instead.

#include "core/WallpaperChange.h"
#include "desktop/DesktopWallpaper.h"
#include "engine/Placement.h"

#include <functional>
#include <string>
#include <vector>

namespace core {

/// The picture one monitor shows.
struct MonitorShown {
    std::string monitor;  ///< the desktop's name for it, or "monitor N" in reading order when it has none
    std::string image;    ///< the list entry, as the list names it

    bool operator==(const MonitorShown&) const = default;
};

/// How a desktop is handed the bitmaps: desktop::setDesktopWallpapers, or a test's stand-in.
using ShowPictures = std::function<base::Status(const std::vector<desktop::MonitorPicture>&, engine::Placement)>;

/// Where a change over the monitors happens.
struct MonitorsRequest {
    std::vector<desktop::Monitor> monitors;  ///< in reading order (desktop::desktopMonitors)
    std::string windowMonitor;               ///< the name of the monitor that shows the window
    std::string programDir;                  ///< wallpaper.bmp's folder
    engine::Placement placement = engine::Placement::Stretched;
    std::string relativeTo;  ///< where relative entries are looked for
    ShowPictures show = desktop::setDesktopWallpapers;
};

struct MonitorsChange {
    /// As applyWallpaper's: wallpaper.bmp holds the first monitor's picture (the rotation's) or the
    /// one placed; the status line names the window's monitor's picture, or a picture skipped.
    WallpaperChange change;
    std::vector<MonitorShown> shown;    ///< each monitor's picture in reading order, once shown
    std::string windowImage;            ///< the picture of the window's monitor, once shown
    std::vector<std::string> logLines;  ///< the pictures skipped, then one line per monitor changed
    int taken = 0;                      ///< the list places passed: the pictures given out and those skipped
};

/// The names the pictures of `monitors` go by: the desktop's, or "monitor N" in reading order.
std::vector<std::string> monitorNames(const std::vector<desktop::Monitor>& monitors);

/// Gives each monitor, in reading order, the next entry of `entries` from `first` on (back to the
/// first entry after the last), skipping those that cannot be read; when the list has fewer
/// pictures that can be read than there are monitors, they are given out again.
MonitorsChange rotateOverMonitors(const std::vector<std::string>& entries, int first, const MonitorsRequest& request);

/// The monitors changed: each that `kept` names keeps its picture, and each new one takes the next
/// entry that can be read from `next` on, as a change would give it.
MonitorsChange shareWithNewMonitors(const std::vector<std::string>& entries, int next,
                                    const std::vector<MonitorShown>& kept, const MonitorsRequest& request);

/// Puts `image` on the window's monitor (the first when none is named so); the others keep what
/// `kept` says they show, or show `image` too where it says nothing or its picture cannot be read.
MonitorsChange placeOnWindowMonitor(const std::string& image, const std::vector<MonitorShown>& kept,
                                    const MonitorsRequest& request);

}  // namespace core
