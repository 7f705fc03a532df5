/*
 * Turns a start-up option into calls on the running program and the outcome into an exit status.
 * Next needs one call; the toggle first asks for the status to learn which way to switch. An empty
 * result lets the caller go on.
 */
#include "app/ControlOptions.h"

#include "core/ControlClient.h"
#include "core/Notification.h"

#include <cstdio>

namespace app {

std::optional<int> forwardControlOption(ControlOption option) {
    if (option == ControlOption::None) return std::nullopt;
    core::ControlClient client;
    core::ControlResult<std::string> done = base::fail(core::ControlError::NotRunning, std::string());
    if (option == ControlOption::Next) {
        done = client.call(core::ControlMethod::Next);
    } else {
        const auto status = client.status();
        if (!status.ok()) done = status.failure();
        else done = client.call(status->paused ? core::ControlMethod::Resume : core::ControlMethod::Pause);
    }
    // Tested before the general failure, since NotRunning is a failure too and would otherwise end
    // in status 1.
    if (done.code() == core::ControlError::NotRunning) return std::nullopt;
    if (!done.ok()) {
        // A desktop entry's action has no terminal: the desktop shows the line as well.
        std::fprintf(stderr, "trevanic: %s\n", done.message().c_str());
        (void)core::notify(done.message());
        return 1;
    }
    return 0;
}

}  // namespace app
