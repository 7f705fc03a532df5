#pragma once
// What the X server says about its screen: the connected outputs and the number of
// workspaces, for desktops that keep one background per output and workspace.

#include "base/Result.h"

#include <string>
#include <vector>

namespace desktop {

struct XScreenInfo {
    std::vector<std::string> connectedOutputs;  // RandR names, such as "HDMI-1"
    int workspaces = 1;                         // _NET_NUMBER_OF_DESKTOPS, 1 without a window manager
};

/// Asks the X server named by DISPLAY; fails when the display could not be asked.
base::Result<XScreenInfo> readXScreenInfo();

}  // namespace desktop
