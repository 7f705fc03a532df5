#pragma once
// The outputs a Wayland compositor announces to its clients (wl_output), for compositors
// that offer no other way to list them.

#include "base/Result.h"
#include "desktop/Monitor.h"

#include <vector>

namespace desktop {

/// The outputs of the compositor WAYLAND_DISPLAY names, at its positions (logical pixels) with
/// their current modes as device pixels, and named where it speaks wl_output version 4 (else
/// unnamed); fails when it cannot be reached or announces none.
base::Result<std::vector<Monitor>> readWaylandOutputs();

}  // namespace desktop
