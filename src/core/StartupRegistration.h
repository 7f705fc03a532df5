#pragma once
// The program's start at log-on: the session's autostart entry (the Run value
// "Wallpaper") holding the start-up command that the machine settings give.

#include "base/Result.h"

#include <string>

namespace core {

/// The command that starts the program quietly at log-on.
base::Result<std::string> startupCommand();

/// Makes the log-on entry run the start-up command. A command that cannot be read
/// writes no entry, since one that runs nothing is worse than none.
base::Status registerAtStartup();

/// Removes the program's log-on entry; other entries are never touched.
base::Status unregisterAtStartup();

/// The log-on entry is not the start-up command (either, unreadable, counts as empty).
bool startupEntryDiffers();

}  // namespace core
