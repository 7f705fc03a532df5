#pragma once
// The open and save dialogs. Names come back as bytes; a pick of many files is held
// to the size of the name buffer such dialogs traditionally fill.

#include <string>
#include <vector>

class QWidget;

namespace platform {

struct FileFilter {
    std::string text;  ///< shown to the user, e.g. "BMP Files (*.bmp)"
    std::string patterns;  ///< ";"-separated, e.g. "*.BMP;*.JPG"; matched regardless of case
};

struct OpenFilesResult {
    enum class Outcome { Picked, Cancelled, TooManyFiles };
    Outcome outcome = Outcome::Cancelled;
    std::vector<std::string> paths;  ///< full paths, in the dialog's order
};

/// Several existing files. `bufferChars` is the room for the folder and the names,
/// each with its terminator, plus a final one: a pick that does not fit is refused.
OpenFilesResult openFiles(QWidget* parent, const std::string& title, const std::vector<FileFilter>& filters,
                          const std::string& directory, std::size_t bufferChars);

/// One file, which need not exist yet. Empty when cancelled.
std::string openFile(QWidget* parent, const std::string& title, const std::vector<FileFilter>& filters,
                     const std::string& directory);

/// A name to save under; the dialog asks before replacing a file of exactly that
/// name. Empty when cancelled.
std::string saveFile(QWidget* parent, const std::string& title, const std::vector<FileFilter>& filters,
                     const std::string& directory);

/// The kinds of file whose dialogs each keep their own folder.
enum class DialogFolder { Pictures, Lists };

/// Where the dialogs for `kind` open: the folder of the last file of that kind picked
/// in this run, else `first`.
std::string dialogFolder(DialogFolder kind, const std::string& first);
/// The dialogs for `kind` open next in the folder of `pickedPath`.
void rememberDialogFolder(DialogFolder kind, const std::string& pickedPath);
/// The user's Pictures folder (XDG_PICTURES_DIR, else the one the user's folder names
/// give) where it exists, else the home folder.
std::string picturesFolder();

/// The room a pick of `paths` takes in a name buffer, terminators included.
std::size_t nameBufferSize(const std::vector<std::string>& paths);

}  // namespace platform
