/*
 * Runs tables of made-up session signals through chooseDesktop and compares the backend it picks.
 * The signals are a plain struct, so no real session, bus or environment is touched. The choice
 * has two stages: signals from the environment may settle it at once, and otherwise the result
 * asks for probes and is made again with the bus names and installed schemas filled in. A
 * successful choice carries evidence for it, and a failed one carries a message.
 */
#include "desktop/DesktopDetection.h"

#include <gtest/gtest.h>

using desktop::chooseDesktop;
using desktop::DesktopKind;
using desktop::desktopKindName;
using desktop::DesktopSignals;

namespace {

// Gives a failed result the name "none", so the table can expect no desktop in the same column as
// a backend.
std::string nameOf(const base::Result<DesktopKind>& kind) {
    return kind ? std::string(desktopKindName(kind.value())) : "none";
}

TEST(DesktopDetection, ChoosesTheBackendTheSessionNames) {
    struct Case {
        const char* name;
        // Signals a case leaves out keep their defaults. With probed set, empty bus and schema
        // lists mean that nothing was found, not that nobody has looked yet.
        DesktopSignals signals_;
        const char* want;
    };
    // The cases also fix which signal wins: GNOME:X-Cinnamon gives cinnamon although GNOME is
    // listed first, a Wayland display beats an X display when both are set, and GNOME's schema
    // counts only together with a desktop name that was not recognised.
    const Case cases[] = {
        {"Budgie reports Budgie:GNOME and uses GNOME's keys", {.currentDesktop = "Budgie:GNOME"}, "gnome"},
        {"Cinnamon is told from GNOME though both are listed", {.currentDesktop = "GNOME:X-Cinnamon"}, "cinnamon"},
        {"Unity", {.currentDesktop = "Unity:Unity7:ubuntu"}, "gnome"},
        {"plain GNOME on Ubuntu", {.currentDesktop = "ubuntu:GNOME"}, "gnome"},
        {"MATE", {.currentDesktop = "MATE"}, "mate"},
        {"names compare without case", {.currentDesktop = "xfce"}, "xfce"},
        {"KDE", {.currentDesktop = "KDE"}, "kde"},
        {"sway", {.currentDesktop = "sway", .waylandDisplay = "wayland-1"}, "wlroots"},
        {"Hyprland", {.currentDesktop = "Hyprland"}, "wlroots"},
        {"LXQt", {.currentDesktop = "LXQt"}, "lxqt"},
        {"the override wins over everything", {.override_ = "x11", .currentDesktop = "KDE"}, "x11"},
        {"the override accepts sway for wlroots", {.override_ = "Sway"}, "wlroots"},
        {"DESKTOP_SESSION when XDG_CURRENT_DESKTOP is unset", {.desktopSession = "plasmawayland"}, "kde"},
        {"DESKTOP_SESSION as a session file's path", {.desktopSession = "/usr/share/xsessions/cinnamon"}, "cinnamon"},
        {"SWAYSOCK alone", {.swaySocket = "/run/user/1000/sway-ipc.sock", .x11Display = ":0"}, "wlroots"},
        {"a shell on the bus", {.x11Display = ":0", .probed = true, .ownedBusNames = {"org.kde.plasmashell"}}, "kde"},
        {"xfdesktop on the bus", {.x11Display = ":0", .probed = true, .ownedBusNames = {"org.xfce.xfdesktop"}}, "xfce"},
        {"an unknown desktop with GNOME's schema",
         {.currentDesktop = "Pantheon", .x11Display = ":0", .probed = true, .installedSchemas = {"org.gnome.desktop.background"}},
         "gnome"},
        {"GNOME's schema alone is no running GNOME",
         {.x11Display = ":0", .probed = true, .installedSchemas = {"org.gnome.desktop.background"}}, "x11"},
        {"Wayland with nothing else", {.waylandDisplay = "wayland-0", .x11Display = ":0", .probed = true}, "wlroots"},
        {"X with nothing else", {.x11Display = ":1", .probed = true}, "x11"},
        {"nothing at all", {.probed = true}, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto choice = chooseDesktop(c.signals_);
        // While probes are still wanted the choice is not final, so its kind would prove nothing.
        EXPECT_FALSE(choice.needsProbes);
        EXPECT_EQ(nameOf(choice.kind), c.want) << "have " << nameOf(choice.kind) << ", want " << c.want;
        // The else belongs to this if: GoogleTest's macros are built so that they do not capture a
        // following else.
        if (choice.kind) EXPECT_FALSE(choice.evidence.empty()) << "a choice must say why";
        else EXPECT_FALSE(choice.kind.message().empty()) << "no choice must say why";
    }
}

TEST(DesktopDetection, AsksForProbesOnlyWhenTheEnvironmentDoesNotDecide) {
    // An X display alone names no desktop, and probed is unset, so the choice has to wait.
    EXPECT_TRUE(chooseDesktop({.x11Display = ":0"}).needsProbes);
    // A name that matches no known desktop is treated like a missing one and leads to the probes.
    EXPECT_TRUE(chooseDesktop({.currentDesktop = "Pantheon", .x11Display = ":0"}).needsProbes);
    EXPECT_FALSE(chooseDesktop({.currentDesktop = "GNOME"}).needsProbes);
}

TEST(DesktopDetection, UnknownOverrideIsAnErrorNamingTheChoices) {
    // The recognised GNOME must not be used as a fallback: a mistyped override is reported instead
    // of being passed over.
    const auto choice = chooseDesktop({.override_ = "windows", .currentDesktop = "GNOME"});
    EXPECT_FALSE(choice.kind);
    EXPECT_NE(choice.kind.message().find("TREVANIC_DESKTOP=windows"), std::string::npos) << choice.kind.message();
    EXPECT_NE(choice.kind.message().find("xfce"), std::string::npos) << choice.kind.message();
}

TEST(DesktopDetection, EvidenceNamesTheEntryThatDecided) {
    const auto choice = chooseDesktop({.currentDesktop = "Budgie:GNOME"});
    // Has to hold before the first entry is read; a fatal check ends the test here if the list is
    // empty.
    ASSERT_EQ(choice.evidence.size(), 1u);
    EXPECT_EQ(choice.evidence[0], "XDG_CURRENT_DESKTOP=Budgie:GNOME names Budgie");
}

}  // namespace
