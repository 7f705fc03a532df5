#pragma once
// What `trevanic-kit status` prints of the running program: the picture shown, the mode,
// the time to the next change and the countdown's state, one per line.

#include <string>
#include <utility>
#include <vector>

namespace engine {

/// The running program's state as its bus properties give it.
struct ControlStatus {
    std::string picture;  ///< the picture shown since the program started; empty: none yet
    std::string mode;     ///< the mode's name (changeModeName)
    int remaining = -1;   ///< seconds to the next change; negative: no countdown
    bool paused = false;
    /// With a picture on each monitor: each monitor's name and its picture; else none.
    std::vector<std::pair<std::string, std::string>> monitors;
};

enum class CountdownState { Counting, Paused, Stopped };

CountdownState countdownState(const ControlStatus& status);

/// "picture PATH", "mode NAME", "remaining HH:MM:SS" and "state counting|paused|stopped",
/// each line ended by a newline; "-" stands for no picture and for no countdown. With a picture on
/// each monitor, a line "monitor NAME PATH" for each follows.
std::string formatControlStatus(const ControlStatus& status);

}  // namespace engine
