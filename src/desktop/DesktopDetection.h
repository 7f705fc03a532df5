#pragma once
// Which desktop is running, decided from what the session shows: environment
// variables first, then (only when those leave it open) the names owned on the
// session bus and the settings schemas installed.

#include "base/Result.h"
#include "desktop/DesktopKind.h"

#include <string>
#include <vector>

namespace desktop {

struct DesktopSignals {
    std::string override_{};                      // TREVANIC_DESKTOP
    std::string currentDesktop{};                 // XDG_CURRENT_DESKTOP, a colon-separated list
    std::string desktopSession{};                 // DESKTOP_SESSION
    std::string swaySocket{};                     // SWAYSOCK
    std::string waylandDisplay{};                 // WAYLAND_DISPLAY
    std::string x11Display{};                     // DISPLAY
    bool probed = false;                          // whether the two lists below were filled in
    std::vector<std::string> ownedBusNames{};     // desktop shells' names seen on the session bus
    std::vector<std::string> installedSchemas{};  // background schemas that are installed
};

struct DesktopChoice {
    base::Result<DesktopKind> kind;               // the desktop, or why none fits
    std::vector<std::string> evidence{};          // what decided, in words
    bool needsProbes = false;                     // the environment alone did not decide; probe and ask again
};

/// Decides from `signals` alone; no I/O.
DesktopChoice chooseDesktop(const DesktopSignals& signals);

/// The bus names and schema ids chooseDesktop() looks at once probed.
std::vector<std::string> desktopBusNames();
std::vector<std::string> backgroundSchemaIds();

}  // namespace desktop
