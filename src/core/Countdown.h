#pragma once
// The countdown as the window shows it: stopped, counting or paused; the interval that runs and
// the seconds counted in it; the time the display shows; and the place ini.ini keeps, so that the
// next log-in resumes it. It has no timer of its own: the window hands it each second.

#include "engine/IniFile.h"

#include <string>

namespace core {

class Countdown {
public:
    enum class State { Stopped, Counting, Paused };

    /// Where the countdown stood when it was last saved, as ini.ini keeps it for the next log-in.
    struct Place {
        bool running = false;  ///< a countdown was started and not stopped
        int index = -1;        ///< the list position
        int elapsed = 0;       ///< the seconds counted in its interval
        bool paused = false;   ///< the count held

        bool operator==(const Place&) const = default;
    };

    Countdown() = default;
    /// Stopped, with the place `saved` holds (read from ini.ini).
    explicit Countdown(const engine::IniFields& saved);

    State state() const { return state_; }
    /// Counting or paused: from Start to Stop.
    bool active() const { return state_ != State::Stopped; }
    bool paused() const { return state_ == State::Paused; }
    int period() const { return period_; }
    /// Seconds to the next change; -1 when stopped.
    int remaining() const { return active() ? period_ - elapsed_ : -1; }
    /// The time display: what was left when it was last shown, "00:00:00" when stopped.
    std::string display() const;

    /// Counts an interval of `period` seconds on from the seconds counted so far (none after a stop,
    /// the saved ones after resumeAtSavedSecond). False when `period` is not positive: a stopped
    /// countdown then stays stopped, with nothing counted and nothing to resume.
    bool start(long long period);
    /// The quiet start at log-in goes on from the second saved.
    void resumeAtSavedSecond() { elapsed_ = place_.elapsed; }
    /// Stops: nothing counted, nothing to resume; the saved list position stays.
    void stop();
    /// Holds the count where it is; false when nothing counts.
    bool pause();
    /// Goes on with a held count; false when nothing counts.
    bool resume();

    /// One second more; true when the interval has run out (at or past its end: a count resumed into
    /// an interval shortened since ends at once) and a change is due.
    bool tick();
    /// The next interval, after a change: `period` seconds from none. False, and stopped, when
    /// `period` is not positive.
    bool beginInterval(long long period);
    /// The place is to be saved now: at the first second of an interval, at every tenth, and at a change.
    bool saveDue() const { return elapsed_ % 10 == 0 || elapsed_ == 1; }

    /// The place to keep: the list at `index`, the seconds counted, and whether the count holds.
    void keepPlace(int index);
    /// The end of a run: nothing runs at the next log-in, and the list is at `index`.
    void endRun(int index);
    const Place& place() const { return place_; }
    /// `settings` with the place in it, as ini.ini is to hold them.
    engine::IniFields saved(engine::IniFields settings) const;

private:
    State state_ = State::Stopped;
    int period_ = 0;
    int elapsed_ = 0;
    int shown_ = 0;  ///< the seconds the display shows
    Place place_;
};

}  // namespace core
