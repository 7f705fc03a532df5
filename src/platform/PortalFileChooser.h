#pragma once
// The desktop's own file dialog, asked for through the file-chooser portal
// (org.freedesktop.portal.FileChooser on the session bus), as sandboxed programs do.
// Called directly rather than through Qt's portal theme: that theme sends the start
// folder only when saving, passes the patterns with their case (the portal matches
// them exactly) and must be chosen before the application object exists.

#include "platform/FileFilter.h"

#include <string>
#include <vector>

class QWidget;

namespace platform::portal {

/// Whether a file-chooser portal serves this session: its name owned or activatable
/// on the session bus and its FileChooser interface present. Asked once a run; false
/// for the rest of the run after a call the portal refused.
bool fileChooserAvailable();

struct ChooserRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    std::string title;
    std::vector<FileFilter> filters;  ///< offered in this order; the first is selected
    std::string folder;               ///< where the dialog starts; empty: where the desktop likes
    bool multiple = false;            ///< several files may be opened at once
};

struct ChooserAnswer {
    enum class Outcome { Chosen, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    std::vector<std::string> paths;  ///< local paths, in the dialog's order
    std::string error;               ///< why the portal refused the call
};

/// Shows the portal's dialog and waits for it, the program's windows kept from input
/// meanwhile as under any modal dialog.
ChooserAnswer choose(QWidget* parent, const ChooserRequest& request);

}  // namespace platform::portal
