/*
 * Turns mutter's reply about the screen layout into a list of monitors: one bus call fetches the
 * state, and a parser that needs no bus walks its logical monitors and looks up the current mode
 * of each one's first connector. The reply's type is checked before anything is unpacked, because
 * the fixed child indices rely on it. Children taken as GVariants are owned and released here,
 * while strings are borrowed from the reply.
 */
#include "desktop/MutterMonitors.h"

#include "desktop/SessionBus.h"

#include <cmath>
#include <cstring>
#include <string>

namespace desktop {
namespace {

// Serial, physical monitors with their modes, logical monitors, properties: the child indices
// below count along this shape and must change with it.
constexpr const char* kStateType = "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})";
constexpr guint32 kLogicalLayout = 1;

// Stays 0 by 0 when the connector is not listed or none of its modes is current.
struct Mode {
    int width = 0, height = 0;
};

// The current mode of the monitor whose connector is `connector`.
Mode currentMode(GVariant* monitors, const char* connector) {
    GVariantIter it;
    g_variant_iter_init(&it, monitors);
    GVariant* monitor = nullptr;
    Mode found;
    // The loop releases the previous monitor at each step, so continue leaks nothing; leaving
    // early would need an unref.
    while (g_variant_iter_loop(&it, "@((ssss)a(siiddada{sv})a{sv})", &monitor)) {
        GVariant* spec = g_variant_get_child_value(monitor, 0);
        const gchar* name = nullptr;
        g_variant_get_child(spec, 0, "&s", &name);
        // The name points into spec's data, so it is compared before spec is released.
        const bool same = std::strcmp(name, connector) == 0;
        g_variant_unref(spec);
        if (!same) continue;
        GVariant* modes = g_variant_get_child_value(monitor, 1);
        for (gsize i = 0; i < g_variant_n_children(modes); ++i) {
            GVariant* mode = g_variant_get_child_value(modes, i);
            gint32 width = 0, height = 0;
            g_variant_get_child(mode, 1, "i", &width);
            g_variant_get_child(mode, 2, "i", &height);
            GVariant* properties = g_variant_get_child_value(mode, 6);
            gboolean current = FALSE;
            if (g_variant_lookup(properties, "is-current", "b", &current) && current) found = {width, height};
            g_variant_unref(properties);
            g_variant_unref(mode);
        }
        g_variant_unref(modes);
    }
    return found;
}

}  // namespace

std::vector<Monitor> monitorsFromMutterState(GVariant* state) {
    std::vector<Monitor> found;
    if (!g_variant_is_of_type(state, G_VARIANT_TYPE(kStateType))) return found;
    GVariant* monitors = g_variant_get_child_value(state, 1);
    GVariant* logical = g_variant_get_child_value(state, 2);
    GVariant* properties = g_variant_get_child_value(state, 3);
    guint32 layoutMode = 0;
    const bool logicalLayout = g_variant_lookup(properties, "layout-mode", "u", &layoutMode) && layoutMode == kLogicalLayout;
    for (gsize i = 0; i < g_variant_n_children(logical); ++i) {
        GVariant* entry = g_variant_get_child_value(logical, i);
        gint32 x = 0, y = 0;
        gdouble scale = 1;
        guint32 transform = 0;
        g_variant_get_child(entry, 0, "i", &x);
        g_variant_get_child(entry, 1, "i", &y);
        g_variant_get_child(entry, 2, "d", &scale);
        g_variant_get_child(entry, 3, "u", &transform);
        GVariant* members = g_variant_get_child_value(entry, 5);
        if (g_variant_n_children(members) > 0) {
            const gchar* connector = nullptr;
            g_variant_get_child(members, 0, "(&s&s&s&s)", &connector, nullptr, nullptr, nullptr);
            Mode mode = currentMode(monitors, connector);
            // Swapped before the area is derived, so both sizes follow the rotation: 1920x1080
            // with transform 1 becomes 1080x1920.
            if (transform % 2 == 1) std::swap(mode.width, mode.height);  // turned a quarter, flipped or not
            // In the logical layout, 3840x2160 at scale 2 covers 1920x1080 units and keeps its
            // device pixels; otherwise, or when the scale is not above zero, units equal pixels.
            const double units = logicalLayout && scale > 0 ? scale : 1;
            const ScreenRect area{x, y, static_cast<int>(std::lround(mode.width / units)),
                                  static_cast<int>(std::lround(mode.height / units))};
            // A connector without a current mode has no size and is left out.
            if (mode.width > 0 && mode.height > 0) found.push_back({connector, area, mode.width, mode.height});
        }
        g_variant_unref(members);
        g_variant_unref(entry);
    }
    g_variant_unref(properties);
    g_variant_unref(logical);
    g_variant_unref(monitors);
    return found;
}

base::Result<std::vector<Monitor>> readMutterMonitors() {
    SessionBus bus;
    if (base::Status opened = bus.open(); !opened.ok()) return opened.failure();
    const auto called = bus.call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                                 "org.gnome.Mutter.DisplayConfig", "GetCurrentState", nullptr, kStateType, 5000);
    if (!called.ok()) return base::fail("GNOME's monitors cannot be read: " + called.message());
    std::vector<Monitor> monitors = monitorsFromMutterState(called.value());
    // The monitors hold their own copies of the connector names, so the reply can go.
    g_variant_unref(called.value());
    if (monitors.empty()) return base::fail("GNOME lists no monitor");
    return monitors;
}

}  // namespace desktop
