#pragma once
// The running program's controls, reached over the session bus: what trevanic-kit's
// next, previous, pause, resume, add and status, and the program's own --next and
// --toggle-pause, send to the copy that runs. The names are the one contract that the
// window's side (ui/ControlAdaptor) answers under.

#include "base/Result.h"
#include "engine/ControlStatus.h"
#include "trevanic/BuildInfo.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _GVariant GVariant;  // as GLib declares it, without its headers

namespace desktop {
class SessionBus;
}

namespace core {

/// The running program owns this name on the session bus and answers at this path, all from its
/// application id (ui/ControlAdaptor declares the interface under the same macro).
inline constexpr const char* kControlService = TREVANIC_APP_ID;
inline constexpr const char* kControlPath = TREVANIC_DBUS_PATH;
inline constexpr const char* kControlInterface = TREVANIC_APP_ID;
/// The error a call the program cannot honour answers with; its text is the status line.
inline constexpr const char* kControlRefused = TREVANIC_APP_ID ".Error.Refused";
inline constexpr const char* kNotRunning = "Trevanic is not running";

/// The changes the running program makes when asked.
enum class ControlMethod { Next, Previous, Pause, Resume };

enum class ControlError {
    None = 0,
    NotRunning,  // no session bus, or nobody owns the name
    Refused,     // the program answered that it cannot: the message is its status line
    Bus,         // the bus failed or the answer was not understood
};

template <typename T>
using ControlResult = base::Result<T, ControlError>;

class ControlClient {
public:
    /// Connects to the session bus; where there is none, every call fails as NotRunning.
    ControlClient();
    ~ControlClient();
    ControlClient(const ControlClient&) = delete;
    ControlClient& operator=(const ControlClient&) = delete;

    /// Asks for `method`'s change; the status line it left.
    ControlResult<std::string> call(ControlMethod method);
    /// Puts `paths` (absolute names) at the end of the list; the status line.
    ControlResult<std::string> add(const std::vector<std::string>& paths);
    /// The picture shown, the mode, the time to the next change and whether the count holds.
    ControlResult<engine::ControlStatus> status();
    /// Brings the running program's window forward, from the tray if it is there.
    ControlResult<void> show();
    /// Hands `report` the status now, then again at each change the program announces on the bus,
    /// until the program ends (then NotRunning) or the bus fails.
    base::Failure<ControlError> follow(const std::function<void(const engine::ControlStatus&)>& report);

private:
    ControlResult<std::string> send(const char* method, GVariant* parameters);
    /// Why a call failed, from the D-Bus error it met (coded with the error's name, if any).
    static base::Failure<ControlError> failure(const base::Failure<std::string>& why);

    std::unique_ptr<desktop::SessionBus> bus_;
    bool connected_ = false;
};

}  // namespace core
