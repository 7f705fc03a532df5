#pragma once
// A private connection to the user's session bus, opened for one change and closed
// after it. GDBus needs no application object, so the tool and the tests use it as
// the program does; a private connection also follows DBUS_SESSION_BUS_ADDRESS
// each time instead of keeping the first bus a process ever saw.

#include "base/Result.h"

#include <gio/gio.h>

#include <string>
#include <vector>

namespace desktop {

class SessionBus {
public:
    SessionBus() = default;
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;
    ~SessionBus();

    /// Connects. Never starts a bus of its own.
    base::Status open();

    /// Calls `method`; the reply (never null, to be unreffed), or why not, coded with
    /// the D-Bus error name when the service answered with one (empty otherwise).
    base::Result<GVariant*, std::string> call(const char* service, const char* path, const char* interface,
                                              const char* method, GVariant* parameters, const char* replyType,
                                              int timeoutMs);

    /// The well-known names owned on the bus, empty when it cannot be asked.
    std::vector<std::string> ownedNames();

    /// The connection itself, for signals; null until opened.
    GDBusConnection* connection() const { return connection_; }

private:
    GDBusConnection* connection_ = nullptr;
};

/// Whether a session bus address is known, without connecting.
bool sessionBusKnown();

}  // namespace desktop
