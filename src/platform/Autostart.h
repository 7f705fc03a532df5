#pragma once
// Log-on commands kept as XDG autostart entries, one file per named value, so that
// every desktop that follows the autostart convention runs them at log-on.

#include "base/Result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::autostart {

/// The command stored under `name`; empty when there is no entry or the user
/// disabled it (Hidden=true, X-GNOME-Autostart-enabled=false).
std::optional<std::string> read(const std::string& dir, std::string_view name);

/// Creates or replaces the entry for `name`.
base::Status write(const std::string& dir, std::string_view name, std::string_view command);

/// Removes the entry for `name`; false when there was none.
bool remove(const std::string& dir, std::string_view name);

/// An entry of the same file name as `name`'s in a system-wide autostart folder
/// ($XDG_CONFIG_DIRS/autostart), which sessions run unless the user's folder hides it.
bool systemEntryExists(std::string_view name);

/// Writes the user's entry for `name` with Hidden=true, so that the system-wide one does not run.
base::Status hide(const std::string& dir, std::string_view name);

/// The names of all entries this program made, in file-name order.
std::vector<std::string> names(const std::string& dir);

/// `arg` as one argument of an Exec line: quoted and escaped when it holds
/// characters that the Exec syntax reserves, and with "%" doubled.
std::string quoteExecArgument(std::string_view arg);

/// Escapes a value for a desktop-entry line, and back again.
std::string escapeValue(std::string_view value);
std::string unescapeValue(std::string_view value);

}  // namespace platform::autostart
