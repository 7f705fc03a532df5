#pragma once
// Where the monitors lie on the root window, as the X server tells it.

#include "base/Result.h"
#include "desktop/Monitor.h"

#include <xcb/xcb.h>

#include <vector>

namespace desktop {

/// The RandR 1.5 monitors, else the active CRTCs, else (no RandR, or it names none) the whole
/// root, unnamed; each named after its first output, a monitor of none after itself.
std::vector<Monitor> readMonitors(xcb_connection_t* c, const xcb_screen_t* screen);

/// The same, asked of the X server named by DISPLAY on a connection of its own.
base::Result<std::vector<Monitor>> readXMonitors();

}  // namespace desktop
