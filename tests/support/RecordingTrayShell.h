#pragma once
// A tray that records what a window asks of it and answers as the test says: the
// window's side of the tray is tested without a desktop.

#include "platform/TrayShell.h"

#include <string>
#include <vector>

namespace testsupport {

class RecordingTrayShell : public platform::TrayShell {
public:
    bool present = true;  ///< a tray is there: adds are taken
    bool acceptModify = true;
    bool acceptRemove = true;

    std::vector<std::string> calls;  ///< "add", "modify", "remove" in order
    platform::TrayIconData lastData;
    QMenu* lastMenu = nullptr;

    bool add(const platform::TrayIconData& data, QMenu* menu) override {
        calls.push_back("add");
        lastData = data;
        lastMenu = menu;
        return present;
    }
    bool modify(const platform::TrayIconData& data) override {
        calls.push_back("modify");
        lastData = data;
        return acceptModify;
    }
    bool remove(unsigned) override {
        calls.push_back("remove");
        return acceptRemove;
    }
    bool trayPresent() override { return present; }

    /// The mouse on the icon, as the desktop reports it.
    void send(unsigned iconId, platform::TrayMouse mouse) { notify(iconId, mouse); }
};

}  // namespace testsupport
