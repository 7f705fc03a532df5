#pragma once
// --next and --toggle-pause: the desktop entry's actions. Answered before the single-instance
// check: where the program runs, the call goes to it and this process ends; where none runs,
// the program starts as its menu entry starts it.

#include "app/WzdCommandLineInfo.h"

#include <optional>

namespace app {

/// Sends the call `option` asks for to the running program; the exit status then, or nothing
/// when none is asked for or no program runs. A call the program refuses says its status line on
/// standard error and in a desktop notification.
std::optional<int> forwardControlOption(ControlOption option);

}  // namespace app
