#include "core/Notification.h"

#include "desktop/SessionBus.h"
#include "trevanic/BuildInfo.h"

namespace core {
namespace {

// A notification server started by the bus for this call may take a moment; a missing one answers at once.
constexpr int kNotifyTimeoutMs = 5000;

}  // namespace

base::Status notify(const std::string& text) {
    desktop::SessionBus bus;
    if (base::Status opened = bus.open(); !opened.ok()) return opened;
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    // The server finds the program's name and icon through its desktop entry.
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(TREVANIC_APP_ID));
    GVariant* parameters = g_variant_new("(susssasa{sv}i)", "Trevanic", 0u, TREVANIC_APP_ID, "Trevanic", text.c_str(),
                                         nullptr, &hints, -1);
    const auto answer = bus.call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                 "org.freedesktop.Notifications", "Notify", parameters, "(u)", kNotifyTimeoutMs);
    if (!answer.ok()) return base::fail("the notification was not shown: " + answer.message());
    g_variant_unref(answer.value());
    return {};
}

}  // namespace core
