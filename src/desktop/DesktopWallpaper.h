#pragma once
// The one call the rest of the program makes to change the desktop wallpaper, and
// the description of the desktop it would act on.

#include "base/Result.h"
#include "desktop/Monitor.h"
#include "engine/Placement.h"

#include <string>
#include <vector>

struct xcb_connection_t;

namespace desktop {

/// The X connection the program keeps open for its own windows: a wallpaper change
/// never frees a pixmap that belongs to it. The window program registers its
/// toolkit's connection at start; command-line tools have none.
void setLongLivedXConnection(xcb_connection_t* connection);  // defined by the X11 root back end

/// Sends what that connection has queued now, as a busy cursor before a long change,
/// which would otherwise wait for the event loop.
void flushLongLivedXConnection();

/// Shows the bitmap at `bmpPath` (empty: no picture) on the running desktop, placed as `placement`:
/// composed for each monitor where the desktop reads pictures from files, and asked afterwards,
/// where the desktop can say, whether it shows it.
base::Status setDesktopWallpaper(const std::string& bmpPath, engine::Placement placement);

/// The running desktop's monitors, where it keeps them, in reading order (inReadingOrder).
base::Result<std::vector<Monitor>> desktopMonitors();

/// A bitmap for one monitor of desktopMonitors().
struct MonitorPicture {
    Monitor monitor;
    std::string bmpPath;
};

/// Shows each of `pictures` (at least one) on its monitor as setDesktopWallpaper shows one bitmap on
/// all of them. A monitor of the desktop that none names (one added since they were read, or a
/// desktop whose monitors cannot be read) shows the first.
base::Status setDesktopWallpapers(const std::vector<MonitorPicture>& pictures, engine::Placement placement);

/// Whether the desktop still shows the pictures of Trevanic's last change.
base::Result<bool> showsLastChange();

/// Composes the bitmap at `bmpPath` again for the monitors as they are now, when the desktop
/// still shows the pictures of Trevanic's last change; true when it did.
base::Result<bool> showWallpaperAgain(const std::string& bmpPath, engine::Placement placement);

struct DesktopDescription {
    base::Result<std::string> backend;  // the back end's name, or why none fits
    std::vector<std::string> evidence;  // the observations that chose it, in the order they were weighed
};

/// Which back end setDesktopWallpaper() would use right now, and why.
DesktopDescription describeDesktop();

}  // namespace desktop
