#pragma once
// What the countdown's window tests start from: the eight values of ini.ini by name, and an
// application that asks for the quiet start at log-on.

#include "framework/Application.h"

#include <array>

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

/// The window's timers by id: the countdown's and the quiet start's.
inline constexpr int kCountdownTimer = 1, kStartUpTimer = 2;

}  // namespace testsupport
