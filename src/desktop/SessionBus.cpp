/*
 * Finds the session bus, connects to it, makes blocking calls over that connection and closes it
 * when the object dies. The address is looked up anew at each open, and sessionBusKnown uses the
 * same lookup, so the two follow the same rule for whether there is a bus. open has to succeed
 * before call or ownedNames, which work on the connection it stores. ownedNames goes through call
 * and treats a failure there as an empty list.
 */
#include "desktop/SessionBus.h"

#include "base/Paths.h"

#include <cstdlib>
#include <sys/stat.h>

namespace desktop {
namespace {

// The address as the session sets it, or the systemd per-user socket.
std::string sessionBusAddress() {
    // A variable that is set but empty counts as unset and falls through to the socket.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
    if (const std::string runtime = base::paths::sessionRuntimeDir(); !runtime.empty()) {
        const std::string socket = runtime + "/bus";
        struct stat st {};
        // The path has to exist and be a socket; otherwise the result stays empty, and open
        // reports that there is no bus instead of failing to connect to one.
        if (::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
            // A D-Bus address gives characters such as comma and semicolon a meaning of their own,
            // so the path is escaped. GLib allocates the result, which is copied before it is
            // freed.
            gchar* escaped = g_dbus_address_escape_value(socket.c_str());
            std::string address = std::string("unix:path=") + escaped;
            g_free(escaped);
            return address;
        }
    }
    return {};
}

}  // namespace

bool sessionBusKnown() { return !sessionBusAddress().empty(); }

SessionBus::~SessionBus() {
    // Null when open was not called or failed.
    if (connection_) {
        // Closing first ends the connection now, even if someone else still holds a reference; the
        // unref only gives up ours.
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
    }
}

base::Status SessionBus::open() {
    const std::string address = sessionBusAddress();
    if (address.empty())
        return base::fail("No D-Bus session bus (DBUS_SESSION_BUS_ADDRESS is unset); run Trevanic inside your desktop session");
    GError* err = nullptr;
    // The message bus flag makes GDBus say Hello to the bus, which must happen before the bus
    // routes any call.
    connection_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &err);
    if (!connection_) {
        std::string why = std::string("Cannot connect to the D-Bus session bus: ") + (err ? err->message : "unknown error");
        g_clear_error(&err);
        return base::fail(std::move(why));
    }
    // The program runs on; the bus going away must not end it.
    g_dbus_connection_set_exit_on_close(connection_, FALSE);
    return {};
}

base::Result<GVariant*, std::string> SessionBus::call(const char* service, const char* path, const char* interface,
                                                      const char* method, GVariant* parameters,
                                                      const char* replyType, int timeoutMs) {
    GError* err = nullptr;
    // A floating `parameters` is consumed by this call, so callers do not unref it. With a
    // `replyType`, a reply of another type becomes an error; null accepts any type.
    GVariant* reply = g_dbus_connection_call_sync(connection_, service, path, interface, method, parameters,
                                                  replyType ? G_VARIANT_TYPE(replyType) : nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, &err);
    if (reply) return reply;
    if (!err) return base::fail(std::string(), std::string("no reply"));
    std::string remoteErrorName;
    // The name is there only for an error the other side sent; a local one, such as a timeout,
    // leaves it empty. It has to be read before the strip, which cuts the same name off the front
    // of the message.
    if (gchar* name = g_dbus_error_get_remote_error(err)) {
        remoteErrorName = name;
        g_free(name);
        g_dbus_error_strip_remote_error(err);
    }
    std::string message = err->message;
    g_error_free(err);
    return base::fail(std::move(remoteErrorName), std::move(message));
}

std::vector<std::string> SessionBus::ownedNames() {
    std::vector<std::string> names;
    const auto called = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames",
                             nullptr, "(as)", 2000);
    if (!called.ok()) return names;
    GVariant* reply = called.value();
    GVariantIter* iter = nullptr;
    g_variant_get(reply, "(as)", &iter);
    const gchar* name = nullptr;
    // "&s" lends a pointer into `reply`, so each name is copied before the unref below. Unique
    // names such as ":1.42" are skipped and "org.freedesktop.DBus" is kept.
    while (g_variant_iter_next(iter, "&s", &name))
        if (name[0] != ':') names.emplace_back(name);
    g_variant_iter_free(iter);
    g_variant_unref(reply);
    return names;
}

}  // namespace desktop
