#pragma once
// Where the file dialogs open. Each kind of file keeps its own folder in the user's
// settings, so the next run opens where the last one left off.

#include <string>

namespace platform {

/// The kinds of file whose dialogs each keep their own folder.
enum class DialogFolder { Pictures, Lists };

/// Where the dialogs for `kind` open: the folder of the last file of that kind picked,
/// in this run or an earlier one, while it still exists; else `first`.
std::string dialogFolder(DialogFolder kind, const std::string& first);
/// The dialogs for `kind` open next in the folder of `pickedPath`.
void rememberDialogFolder(DialogFolder kind, const std::string& pickedPath);
/// The user's Pictures folder (XDG_PICTURES_DIR, else the one the user's folder names
/// give) where it exists, else the home folder.
std::string picturesFolder();

}  // namespace platform
