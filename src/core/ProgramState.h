#pragma once
// What the main window shows and keeps, without the window: the program folder's files, the
// settings, the countdown, the image list, the status line and the picture shown. The window holds
// its widgets and binds them to this; a unit test drives it without a display.

#include "core/Countdown.h"
#include "core/ImageList.h"
#include "core/ProgramFiles.h"
#include "engine/IniFile.h"

#include <string>

namespace core {

struct ProgramState {
    ProgramFiles files;
    /// The interval's three fields, the mode and the close-after box, as last read from the window.
    /// The countdown's place in ini.ini is the countdown's own (Countdown::saved).
    engine::IniFields settings;
    Countdown countdown;
    ImageList list;
    /// The last status line, shown under the list and appended to log.txt.
    std::string status;
    /// The picture shown since the start; empty before the first change.
    std::string shownPicture;

    /// Takes ini.ini's values: the settings, and the place a countdown was saved at.
    void takeSettings(const engine::IniFields& fields) {
        settings = fields;
        countdown = Countdown(fields);
    }
    /// What ini.ini is to hold now.
    engine::IniFields iniFields() const { return countdown.saved(settings); }
};

}  // namespace core
