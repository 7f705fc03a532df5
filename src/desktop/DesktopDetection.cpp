/*
 * Works out the running desktop by trying signals in a fixed order and stopping at the first that
 * decides, collecting in words what it saw on the way. It is built for two passes: the first uses
 * the environment alone and may answer that probes are needed. The caller then looks up the listed
 * bus names and schemas, fills in both lists, sets the probed flag and asks again. The name tables
 * drive the matching, and the bus name table also supplies the names to probe.
 */
#include "desktop/DesktopDetection.h"

#include "base/Ascii.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace desktop {
namespace {

// The tables share this row, but each is matched in its own way: whole entries in any case,
// lower-case prefixes, or exact bus names.
struct NameRow {
    std::string_view name;
    DesktopKind kind;
};

// XDG_CURRENT_DESKTOP entries. Order is priority: the specific desktops come before
// GNOME because Budgie says "Budgie:GNOME" and other GNOME-based desktops do the same.
constexpr NameRow kCurrentDesktopNames[] = {
    {"Budgie", DesktopKind::Gnome},    {"Unity", DesktopKind::Gnome},       {"X-Cinnamon", DesktopKind::Cinnamon},
    {"Cinnamon", DesktopKind::Cinnamon}, {"MATE", DesktopKind::Mate},       {"XFCE", DesktopKind::Xfce},
    {"KDE", DesktopKind::Kde},         {"LXQt", DesktopKind::Lxqt},         {"LXDE", DesktopKind::Lxde},
    {"sway", DesktopKind::Wlroots},    {"Hyprland", DesktopKind::Wlroots},  {"river", DesktopKind::Wlroots},
    {"wayfire", DesktopKind::Wlroots}, {"labwc", DesktopKind::Wlroots},     {"GNOME", DesktopKind::Gnome},
    {"GNOME-Flashback", DesktopKind::Gnome}, {"GNOME-Classic", DesktopKind::Gnome},
};

// DESKTOP_SESSION values (or the last part of a session file's path), matched by prefix.
constexpr NameRow kSessionPrefixes[] = {
    {"budgie", DesktopKind::Gnome},     {"unity", DesktopKind::Gnome},   {"cinnamon", DesktopKind::Cinnamon},
    {"mate", DesktopKind::Mate},        {"xfce", DesktopKind::Xfce},     {"xubuntu", DesktopKind::Xfce},
    {"plasma", DesktopKind::Kde},       {"kde", DesktopKind::Kde},       {"lxqt", DesktopKind::Lxqt},
    {"lxde", DesktopKind::Lxde},        {"lubuntu", DesktopKind::Lxde},  {"sway", DesktopKind::Wlroots},
    {"hyprland", DesktopKind::Wlroots}, {"river", DesktopKind::Wlroots}, {"wayfire", DesktopKind::Wlroots},
    {"labwc", DesktopKind::Wlroots},    {"gnome", DesktopKind::Gnome},   {"ubuntu", DesktopKind::Gnome},
};

// Well-known names that a desktop's shell owns on the session bus while it runs.
constexpr NameRow kShellBusNames[] = {
    {"org.kde.plasmashell", DesktopKind::Kde},  {"org.xfce.xfdesktop", DesktopKind::Xfce},
    {"org.Cinnamon", DesktopKind::Cinnamon},    {"org.gnome.Shell", DesktopKind::Gnome},
    {"org.lxqt.session", DesktopKind::Lxqt},
};

// A desktop we do not know by name, that has GNOME's background schema, most likely reads it.
constexpr std::string_view kGnomeBackgroundSchema = "org.gnome.desktop.background";

// Empty parts are dropped. For "Budgie:GNOME" the first colon is at 6, so the next part starts at
// 7; no further colon is found, min() turns that into the length 12, and start becomes 13, which
// ends the loop.
std::vector<std::string> splitColons(std::string_view list) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        if (end > start) parts.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool contains(const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The table is the outer loop, so its order outranks the order of the entries: "GNOME:Budgie"
// still gives the Budgie row. The returned pointer stays valid because the table is a constant
// that lives as long as the program.
const NameRow* fromCurrentDesktop(const std::string& value) {
    const auto entries = splitColons(value);
    for (const auto& row : kCurrentDesktopNames)
        for (const auto& entry : entries)
            if (base::ascii::toLower(entry) == base::ascii::toLower(row.name)) return &row;
    return nullptr;
}

std::optional<DesktopKind> fromSession(const std::string& value) {
    // With no slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole value is kept.
    // "/usr/share/xsessions/plasma" becomes "plasma". The table's prefixes must be lower case,
    // because only the value is lowered.
    const std::string name = base::ascii::toLower(value.substr(value.find_last_of('/') + 1));
    // rfind from position 0 can match only at the very start, so "plasmawayland" matches "plasma"
    // but "my-plasma" does not.
    for (const auto& row : kSessionPrefixes)
        if (name.rfind(row.name, 0) == 0) return row.kind;
    return std::nullopt;
}

std::string listOfKnownNames() {
    std::string names;
    for (const std::string_view name : desktopKindNames()) {
        if (!names.empty()) names += ", ";
        names += name;
    }
    return names;
}

DesktopChoice decided(DesktopKind kind, std::vector<std::string> evidence) {
    return {kind, std::move(evidence)};
}

}  // namespace

DesktopChoice chooseDesktop(const DesktopSignals& s) {
    std::vector<std::string> seen;
    if (!s.override_.empty()) {
        if (const auto kind = desktopKindFromName(s.override_))
            return decided(*kind, {"TREVANIC_DESKTOP=" + s.override_ + " chooses it"});
        // An unknown override is an error and does not fall back to detection, so a misspelt name
        // is reported instead of being silently ignored.
        return {base::fail("TREVANIC_DESKTOP=" + s.override_ + " names no desktop Trevanic knows; use one of " +
                           listOfKnownNames() + ", or unset it")};
    }
    if (!s.currentDesktop.empty()) {
        if (const NameRow* row = fromCurrentDesktop(s.currentDesktop))
            return decided(row->kind, {"XDG_CURRENT_DESKTOP=" + s.currentDesktop + " names " + std::string(row->name)});
        // An unknown name does not end the search; the note is kept to explain whichever later
        // step decides.
        seen.push_back("XDG_CURRENT_DESKTOP=" + s.currentDesktop + " is not a desktop Trevanic knows by name");
    }
    if (!s.desktopSession.empty()) {
        if (const auto kind = fromSession(s.desktopSession)) {
            seen.push_back("DESKTOP_SESSION=" + s.desktopSession);
            return decided(*kind, seen);
        }
        seen.push_back("DESKTOP_SESSION=" + s.desktopSession + " is not a session Trevanic knows");
    }
    // Looked at only after both names have failed to decide, so a desktop recognised by name wins
    // over a socket variable that is also set.
    if (!s.swaySocket.empty()) {
        seen.push_back("SWAYSOCK is set");
        return decided(DesktopKind::Wlroots, seen);
    }
    // The notes gathered so far are dropped here, as the second call goes through the environment
    // again and rebuilds them. The caller must set probed even when its probes found nothing, or
    // it gets this same answer again.
    if (!s.probed)
        return {base::fail("The environment alone does not say which desktop runs"), {}, true};
    for (const auto& row : kShellBusNames) {
        if (contains(s.ownedBusNames, row.name)) {
            seen.push_back("the session bus has " + std::string(row.name));
            return decided(row.kind, seen);
        }
    }
    // The schema counts only when the session names some desktop, which by now is known to be one
    // outside the table. An installed schema alone does not show that anything reading it is
    // running.
    if (!s.currentDesktop.empty() && contains(s.installedSchemas, kGnomeBackgroundSchema)) {
        seen.push_back("the schema " + std::string(kGnomeBackgroundSchema) + " is installed");
        return decided(DesktopKind::Gnome, seen);
    }
    // Tested before DISPLAY because a Wayland session often sets both, DISPLAY being there for
    // XWayland; the other order would take it for a bare X session.
    if (!s.waylandDisplay.empty()) {
        seen.push_back("WAYLAND_DISPLAY=" + s.waylandDisplay + " with no other desktop seen: a wlroots compositor");
        return decided(DesktopKind::Wlroots, seen);
    }
    if (!s.x11Display.empty()) {
        seen.push_back("DISPLAY=" + s.x11Display + " with no desktop seen: the bare X root window");
        return decided(DesktopKind::BareX11, seen);
    }
    return {base::fail("No graphical session found (DISPLAY and WAYLAND_DISPLAY are both unset); run Trevanic "
                       "inside your desktop session, or set TREVANIC_DESKTOP"),
            seen};
}

// Built from the table chooseDesktop searches, so a row added there is probed for as well.
std::vector<std::string> desktopBusNames() {
    std::vector<std::string> names;
    for (const auto& row : kShellBusNames) names.emplace_back(row.name);
    return names;
}

std::vector<std::string> backgroundSchemaIds() { return {std::string(kGnomeBackgroundSchema)}; }

}  // namespace desktop
