#pragma once
// The open and save dialogs: the desktop's own through its file-chooser portal where
// one runs, else Qt's. Names come back as bytes; a pick of many files is held to the
// size of the name buffer such dialogs traditionally fill.

#include "platform/DialogFolders.h"  // where they open, for every caller
#include "platform/FileFilter.h"

#include <string>
#include <vector>

class QWidget;

namespace platform {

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

/// The room a pick of `paths` takes in a name buffer, terminators included.
std::size_t nameBufferSize(const std::vector<std::string>& paths);

}  // namespace platform
