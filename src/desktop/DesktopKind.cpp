/*
 * Translates between desktop kinds and their text names through one constant table, scanned from
 * the top in both directions, so the order of its rows decides which name a kind reports.
 */
#include "desktop/DesktopKind.h"

#include "base/Ascii.h"

namespace desktop {
namespace {

struct KindName {
    std::string_view name;
    DesktopKind kind;
};

// The first row of each kind is its own name; later rows are accepted aliases.
constexpr KindName kKindNames[] = {
    {"x11", DesktopKind::BareX11},    {"gnome", DesktopKind::Gnome}, {"cinnamon", DesktopKind::Cinnamon},
    {"mate", DesktopKind::Mate},      {"xfce", DesktopKind::Xfce},   {"kde", DesktopKind::Kde},
    {"wlroots", DesktopKind::Wlroots}, {"lxde", DesktopKind::Lxde},  {"lxqt", DesktopKind::Lxqt},
    {"sway", DesktopKind::Wlroots},   {"plasma", DesktopKind::Kde},
};

}  // namespace

std::string_view desktopKindName(DesktopKind kind) {
    for (const auto& row : kKindNames)
        if (row.kind == kind) return row.name;
    return "unknown";
}

std::vector<std::string_view> desktopKindNames() {
    std::vector<std::string_view> names;
    // A row is listed when it is the first of its kind: "sway" is left out because
    // desktopKindName(Wlroots) stops at "wlroots", higher in the table.
    for (const auto& row : kKindNames)
        if (desktopKindName(row.kind) == row.name) names.push_back(row.name);
    return names;
}

std::optional<DesktopKind> desktopKindFromName(std::string_view name) {
    for (const auto& row : kKindNames)
        if (base::ascii::equalsIgnoringCase(row.name, name)) return row.kind;
    return std::nullopt;
}

}  // namespace desktop
