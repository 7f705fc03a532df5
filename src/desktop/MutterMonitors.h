#pragma once
// GNOME's monitors as mutter keeps them: its DisplayConfig interface on the session bus.

#include "base/Result.h"
#include "desktop/Monitor.h"

#include <glib.h>

#include <vector>

namespace desktop {

/// The logical monitors of a DisplayConfig.GetCurrentState reply, named after their first
/// connector, each with the current mode of that connector as its device pixels. Layout
/// units are device pixels in mutter's physical layout mode, logical pixels in its logical one.
std::vector<Monitor> monitorsFromMutterState(GVariant* state);

/// Asks mutter; fails when it does not answer.
base::Result<std::vector<Monitor>> readMutterMonitors();

}  // namespace desktop
