#pragma once
// Well-known places, all taken from the XDG variables so that a test can run the
// whole program inside a temporary HOME.

#include "base/Result.h"

#include <string>
#include <vector>

namespace base::paths {

std::string home();
std::string configHome();                ///< $XDG_CONFIG_HOME or ~/.config
std::string dataHome();                  ///< $XDG_DATA_HOME or ~/.local/share
std::string cacheHome();                 ///< $XDG_CACHE_HOME or ~/.cache
std::string cacheFolder();               ///< the program's cache: $XDG_CACHE_HOME/trevanic
std::vector<std::string> configDirs();   ///< $XDG_CONFIG_DIRS or /etc/xdg
/// $XDG_RUNTIME_DIR as the session sets it, whoever owns it (where a compositor's socket and the
/// session bus are); empty when unset.
std::string sessionRuntimeDir();
/// $XDG_RUNTIME_DIR when it is set and is ours, for files of our own; empty otherwise.
std::string runtimeDir();

std::string userHiveFile();              ///< the settings hive of this user
std::string autostartDir();              ///< where log-on entries live
/// The first machine hive found in the configuration directories; empty when none.
std::string machineHiveFile();
std::string defaultProgramDir();         ///< $XDG_DATA_HOME/trevanic

// The files of the program folder, each named here once.
inline constexpr const char* kSettingsFile = "ini.ini";
inline constexpr const char* kListFile = "list.ini";
inline constexpr const char* kLogFile = "log.txt";
inline constexpr const char* kBitmapFile = "wallpaper.bmp";

/// The running executable's absolute path.
std::string executablePath();

/// Creates `dir` and its parents, private to the user (mode 0700) where new; fails
/// when something other than a folder stands in the way.
Status makeDirectories(const std::string& dir);

}  // namespace base::paths
