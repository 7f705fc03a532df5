#pragma once
// The main window as the program makes it, over the program folder of a private home:
// built, initialised and shown, from the default settings and the list the test gives.

#include "engine/IniFile.h"
#include "engine/ListFile.h"
#include "res/ResourceIds.h"
#include "support/ListContents.h"
#include "support/PrivateHome.h"
#include "support/RecordingTrayShell.h"
#include "ui/WallpaperDlg.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct DialogSetup {
    std::string listIni{};          // list.ini's bytes
    std::vector<std::string> list{};  // or its entries, each written with CR LF
    int listPosition = -1;          // the list position ini.ini keeps: the entry selected at the start; the
                                    // other settings at their defaults
    bool recordTray = false;        // a RecordingTrayShell in place of the desktop's tray
    const char* desktop = nullptr;  // TREVANIC_DESKTOP, when the test talks to a desktop

    /// This setup over a list of `entries` with `selected` selected (-1: none).
    DialogSetup withList(std::vector<std::string> entries, int selected) const {
        DialogSetup setup = *this;
        setup.list = std::move(entries);
        setup.listPosition = selected;
        return setup;
    }
};

struct OpenDialog {
    using Setup = DialogSetup;

    ui::CWallpaperDlg dlg;
    RecordingTrayShell* shell = nullptr;  // with recordTray only

    explicit OpenDialog(const Setup& setup = {}) {
        if (setup.desktop) ::setenv("TREVANIC_DESKTOP", setup.desktop, 1);
        const std::string dir = PrivateHome::programDir();
        std::filesystem::create_directories(dir);
        writeFile(dir + "/list.ini", setup.list.empty() ? setup.listIni : engine::writeListFile(setup.list));
        writeFile(dir + "/ini.ini", engine::makeIniFile(engine::toValues({.listPosition = setup.listPosition})));
        if (setup.recordTray) {
            auto recording = std::make_unique<RecordingTrayShell>();
            shell = recording.get();
            dlg.setTrayShell(std::move(recording));
        }
        dlg.Create();
    }
    ~OpenDialog() {
        if (!dlg.result() && (dlg.isVisible() || dlg.IsTrayIconShown())) dlg.EndDialog(framework::IDCANCEL);
    }
    OpenDialog(const OpenDialog&) = delete;
    OpenDialog& operator=(const OpenDialog&) = delete;

    /// The entries the list box shows.
    std::vector<std::string> items() const { return listItems(dlg.m_listFiles); }
    /// The entry the list box shows selected; -1 for none.
    int selected() const { return dlg.m_listFiles.GetCurSel(); }
    void activate() {
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    }
    QString statusLine() const { return dlg.item<QLineEdit>(res::ids::Status)->text(); }
};

}  // namespace testsupport
