#pragma once
// A monitor as the desktop that draws on it keeps it.

#include "desktop/RootPicture.h"

#include <string>
#include <vector>

namespace desktop {

struct Monitor {
    std::string name;   // the desktop's own name for it ("HDMI-1", "Virtual-1"); may be empty
    ScreenRect area;    // where it lies among the others, in the desktop's layout units
    int width = 0;      // the device pixels it shows: its layout size times its scale,
    int height = 0;     // its rotation applied

    bool operator==(const Monitor&) const = default;
};

/// A monitor of the X server, where layout units are device pixels.
inline Monitor monitorAt(std::string name, ScreenRect area) {
    return {std::move(name), area, area.width, area.height};
}

/// The areas of `monitors`, in their order.
std::vector<ScreenRect> areasOf(const std::vector<Monitor>& monitors);

/// `monitors` as one reads them: in rows from the top, each row left to right. A row begins at the
/// highest monitor left and takes every one whose top lies above that monitor's bottom, so that
/// monitors side by side at different heights share a row.
std::vector<Monitor> inReadingOrder(std::vector<Monitor> monitors);

}  // namespace desktop
