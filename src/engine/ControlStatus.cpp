/*
 * Renders a status snapshot as lines of text, with the countdown's state worked out from its two
 * fields.
 */
#include "engine/ControlStatus.h"

#include "engine/Countdown.h"

namespace engine {

CountdownState countdownState(const ControlStatus& status) {
    // Tested before paused, so a negative time is stopped even when paused is set. Zero still
    // counts as a running countdown.
    if (status.remaining < 0) return CountdownState::Stopped;
    return status.paused ? CountdownState::Paused : CountdownState::Counting;
}

std::string formatControlStatus(const ControlStatus& status) {
    // Indexed by the value of CountdownState, so the order must follow the enum's.
    constexpr const char* kStateNames[] = {"counting", "paused", "stopped"};
    const CountdownState state = countdownState(status);
    std::string out = "picture " + (status.picture.empty() ? std::string("-") : status.picture) + "\n";
    out += "mode " + status.mode + "\n";
    out += "remaining " + (state == CountdownState::Stopped ? std::string("-") : remainingText(status.remaining)) + "\n";
    out += std::string("state ") + kStateNames[static_cast<int>(state)] + "\n";
    for (const auto& [monitor, picture] : status.monitors) out += "monitor " + monitor + " " + picture + "\n";
    return out;
}

}  // namespace engine
