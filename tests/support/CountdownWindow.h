#pragma once
// What the countdown's window tests start from: the eight values of ini.ini by name, an
// application that asks for the quiet start at log-on, and the fixture that writes the
// program's files in a private home, gives the window its ticks and reads back what it saved.

#include "engine/IniFile.h"
#include "framework/Application.h"
#include "support/PrivateHome.h"
#include "support/TempDir.h"
#include "ui/WallpaperDlg.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

/// The eight values of ini.ini, named.
struct CountdownSettings {
    int seconds = 0, minutes = 0, hours = 0, running = 0, savedIndex = -1, savedElapsed = 0, mode = 0,
        closeAfter = 0;
    std::array<int, 8> values() const {
        return {seconds, minutes, hours, running, savedIndex, savedElapsed, mode, closeAfter};
    }
};

/// While it lives, the program was started with the flag c.
struct QuietStart : framework::Application {
    bool startedWithFlagC() const override { return true; }
};

/// Paths, as list.ini holds them.
using Lines = std::vector<std::string>;

/// The window's timers by id: the countdown's and the quiet start's.
inline constexpr int kCountdownTimer = 1, kStartUpTimer = 2;

/// The window (opened by each test as it needs) over the program folder of a private home.
class CountdownWindow : public testing::Test {
protected:
    using Settings = CountdownSettings;
    static constexpr int kCountdown = kCountdownTimer, kStartUp = kStartUpTimer;

    ScopedHome home;
    std::string programDir = home.dataHome() + "/trevanic";
    std::unique_ptr<ui::CWallpaperDlg> dlg;

    /// ini.ini of `settings` and list.ini of `list`, as the next window will read them.
    void writeProgramFiles(const Settings& settings, const Lines& list) const {
        std::filesystem::create_directories(programDir);
        writeFile(programDir + "/ini.ini", engine::makeIniFile(settings.values()));
        std::string listFile;
        for (const std::string& path : list) listFile += path + "\r\n";
        writeFile(programDir + "/list.ini", listFile);
    }
    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) dlg->deliverTimerTick(kCountdown);
    }
    std::string ini() const { return readFile(programDir + "/ini.ini"); }
    /// The eight values ini.ini holds now; -999 for one that cannot be read.
    std::array<int, 8> saved() const {
        const engine::IniValues values = engine::readIniValues(ini());
        std::array<int, 8> out{};
        for (int i = 0; i < 8; ++i) out[i] = values[i].value_or(-999);
        return out;
    }
};

}  // namespace testsupport
