/*
 * Talks to the running copy over the session bus and turns its answers, or the bus errors, into
 * results. The constructor connects once, and every request checks that connection before it
 * calls. Changes go through send() and bring back a status line, while status() reads the
 * properties. follow() reports one status and then runs a main loop whose callbacks fetch a new
 * one at each announced change, until a failed request or the loss of the service name ends it.
 */
#include "core/ControlClient.h"

#include "desktop/SessionBus.h"

#include <gio/gio.h>

#include <string_view>

namespace core {
namespace {

// A change of a large photo takes seconds on the program's thread; the answer waits for it.
constexpr int kCallTimeoutMs = 120000;
// A second start that asks for the window does not linger unseen behind a busy first copy.
constexpr int kShowTimeoutMs = 10000;

// The bus uses these errors for a name nobody owns, so they mean that no copy runs rather than
// that the bus failed.
bool nameHasNoOwner(std::string_view errorName) {
    return errorName == "org.freedesktop.DBus.Error.ServiceUnknown" ||
           errorName == "org.freedesktop.DBus.Error.NameHasNoOwner";
}

}  // namespace

// A failed open is not tried again: this client then answers NotRunning for its whole life.
ControlClient::ControlClient() : bus_(std::make_unique<desktop::SessionBus>()) { connected_ = bus_->open().ok(); }

// Defined here, where SessionBus is a complete type; the header only declares it, and unique_ptr
// could not delete it there.
ControlClient::~ControlClient() = default;

// A refusal keeps the program's own message, since that text is the status line to show. Any error
// with another name, or with none, becomes Bus with a prefix.
base::Failure<ControlError> ControlClient::failure(const base::Failure<std::string>& why) {
    if (nameHasNoOwner(why.code)) return base::fail(ControlError::NotRunning, std::string(kNotRunning));
    if (why.code == kControlRefused) return base::fail(ControlError::Refused, why.message);
    return base::fail(ControlError::Bus, "Trevanic did not answer: " + why.message);
}

ControlResult<std::string> ControlClient::send(const char* method, GVariant* parameters) {
    if (!connected_) {
        // g_variant_new gives a floating reference that a call would consume. No call is made
        // here, so it is sunk and dropped, or it would leak.
        if (parameters) g_variant_unref(g_variant_ref_sink(parameters));
        return base::fail(ControlError::NotRunning, std::string(kNotRunning));
    }
    const auto answer = bus_->call(kControlService, kControlPath, kControlInterface, method, parameters, "(s)", kCallTimeoutMs);
    if (!answer.ok()) return failure(answer.failure());
    GVariant* reply = answer.value();
    const gchar* line = nullptr;
    g_variant_get(reply, "(&s)", &line);
    // "&s" lends a pointer into the reply, so the text is copied before the reply is released.
    std::string statusLine = line;
    g_variant_unref(reply);
    return statusLine;
}

ControlResult<std::string> ControlClient::call(ControlMethod method) {
    // The methods' names as the interface (data/dbus) has them.
    switch (method) {
        case ControlMethod::Next: return send("Next", nullptr);
        case ControlMethod::Previous: return send("Previous", nullptr);
        case ControlMethod::Pause: return send("Pause", nullptr);
        // Resume leaves the switch for the return below it, so every path through the function
        // returns a value.
        case ControlMethod::Resume: break;
    }
    return send("Resume", nullptr);
}

// The builder is given its array type up front, so an empty `paths` still makes a valid empty
// array. g_variant_new takes the builder's contents, which therefore need no clearing.
ControlResult<std::string> ControlClient::add(const std::vector<std::string>& paths) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
    for (const std::string& path : paths) g_variant_builder_add(&builder, "s", path.c_str());
    return send("Add", g_variant_new("(as)", &builder));
}

ControlResult<void> ControlClient::show() {
    if (!connected_) return base::fail(ControlError::NotRunning, std::string(kNotRunning));
    const auto answer = bus_->call(kControlService, kControlPath, kControlInterface, "Show", nullptr, "()", kShowTimeoutMs);
    if (!answer.ok()) return failure(answer.failure());
    // The reply is an empty tuple, but it is still a reference to release.
    g_variant_unref(answer.value());
    return {};
}

ControlResult<engine::ControlStatus> ControlClient::status() {
    if (!connected_) return base::fail(ControlError::NotRunning, std::string(kNotRunning));
    // One GetAll brings the properties in a single answer instead of one call for each.
    const auto answer = bus_->call(kControlService, kControlPath, "org.freedesktop.DBus.Properties", "GetAll",
                                   g_variant_new("(s)", kControlInterface), "(a{sv})", kCallTimeoutMs);
    if (!answer.ok()) return failure(answer.failure());
    GVariant* reply = answer.value();
    engine::ControlStatus status;
    GVariant* properties = g_variant_get_child_value(reply, 0);
    const gchar* text = nullptr;
    gint32 remaining = -1;
    gboolean paused = FALSE;
    // A lookup that finds no such key, or a value of another type, returns false, and the field
    // keeps its default. The strings are borrowed from `properties` and copied here, before it is
    // released.
    if (g_variant_lookup(properties, "Current", "&s", &text)) status.picture = text;
    if (g_variant_lookup(properties, "Mode", "&s", &text)) status.mode = text;
    if (g_variant_lookup(properties, "Remaining", "i", &remaining)) status.remaining = remaining;
    if (g_variant_lookup(properties, "Paused", "b", &paused)) status.paused = paused;
    // g_variant_get_child_value returned a reference of its own, so both the child and the reply
    // are released.
    g_variant_unref(properties);
    g_variant_unref(reply);
    if (status.mode.empty()) return base::fail(ControlError::Bus, std::string("Trevanic's answer names no mode"));
    return status;
}

namespace {

// What a follow needs in GLib's callbacks.
struct Following {
    // References suffice: the struct lives on follow()'s stack, and follow() does not return while
    // its callbacks are registered.
    ControlClient& client;
    const std::function<void(const engine::ControlStatus&)>& report;
    GMainLoop* loop;
    base::Failure<ControlError> end{ControlError::NotRunning, kNotRunning};
};

// The values carried by the signal are ignored; a fresh status() gives the report the same
// complete form as the first one. If that fails, its error becomes follow()'s result.
void propertiesChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                       gpointer data) {
    auto& following = *static_cast<Following*>(data);
    const auto now = following.client.status();
    if (now.ok()) {
        following.report(now.value());
        return;
    }
    following.end = now.failure();
    g_main_loop_quit(following.loop);
}

// GLib also calls this when the name has no owner as the watch begins, so a program that ended
// just after the first status does not leave the loop waiting.
void nameVanished(GDBusConnection*, const gchar*, gpointer data) {
    auto& following = *static_cast<Following*>(data);
    following.end = base::fail(ControlError::NotRunning, std::string(kNotRunning));
    g_main_loop_quit(following.loop);
}

}  // namespace

base::Failure<ControlError> ControlClient::follow(const std::function<void(const engine::ControlStatus&)>& report) {
    const auto first = status();
    if (!first.ok()) return first.failure();
    report(first.value());
    GMainContext* context = g_main_context_new();
    // GDBus delivers signals and name changes to the context that is the thread's default at
    // registration, so the push must come before both registrations below.
    g_main_context_push_thread_default(context);
    Following following{*this, report, g_main_loop_new(context, FALSE)};
    GDBusConnection* connection = bus_->connection();
    const guint subscription = g_dbus_connection_signal_subscribe(
        connection, kControlService, "org.freedesktop.DBus.Properties", "PropertiesChanged", kControlPath,
        kControlInterface, G_DBUS_SIGNAL_FLAGS_NONE, propertiesChanged, &following, nullptr);
    const guint watch = g_bus_watch_name_on_connection(connection, kControlService, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                       nullptr, nameVanished, &following, nullptr);
    // Blocks until one of the two callbacks has set `end` and quit the loop.
    g_main_loop_run(following.loop);
    // Both registrations hold the address of `following` and go before the loop they could quit.
    // The context is popped before its last reference here is dropped.
    g_bus_unwatch_name(watch);
    g_dbus_connection_signal_unsubscribe(connection, subscription);
    g_main_loop_unref(following.loop);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return following.end;
}

}  // namespace core
