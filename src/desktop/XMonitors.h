#pragma once
// Where the monitors lie on the root window, as the X server tells it.

#include "desktop/RootPicture.h"

#include <xcb/xcb.h>

#include <vector>

namespace desktop {

/// The RandR 1.5 monitors, else the active CRTCs, else (no RandR, or it names none) the whole root.
std::vector<ScreenRect> readMonitors(xcb_connection_t* c, const xcb_screen_t* screen);

}  // namespace desktop
