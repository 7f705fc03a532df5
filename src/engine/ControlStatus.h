#pragma once
// What `trevanic-kit status` prints of the running program: the picture shown, the mode,
// the time to the next change and the countdown's state, one per line.

#include <string>

namespace engine {

/// The running program's state as its bus properties give it.
struct ControlStatus {
    std::string picture;  ///< the picture shown since the program started; empty: none yet
    std::string mode;     ///< the mode's name (changeModeName)
    int remaining = -1;   ///< seconds to the next change; negative: no countdown
    bool paused = false;
};

enum class CountdownState { Counting, Paused, Stopped };

CountdownState countdownState(const ControlStatus& status);

/// "picture PATH", "mode NAME", "remaining HH:MM:SS" and "state counting|paused|stopped",
/// each line ended by a newline; "-" stands for no picture and for no countdown.
std::string formatControlStatus(const ControlStatus& status);

}  // namespace engine
