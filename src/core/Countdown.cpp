/*
 * Keeps the count as plain state that each tick() advances by one second. The seconds left are the
 * period less the seconds elapsed, while the displayed time is stored apart and changes only at
 * certain steps. The place to save is also a separate copy, so the count reaches it through
 * keepPlace() and saved() merely writes it into the settings.
 */
#include "core/Countdown.h"

#include "engine/Countdown.h"

namespace core {

Countdown::Countdown(const engine::IniFields& saved)
    : place_{saved.timerRunning != 0, saved.listPosition, saved.elapsed, saved.paused != 0} {}

std::string Countdown::display() const { return engine::remainingText(shown_); }

bool Countdown::start(long long period) {
    if (period <= 0) {
        // A countdown that is already active goes on unchanged with its old period.
        if (!active()) {
            elapsed_ = 0;
            place_.running = false;
        }
        return false;
    }
    period_ = static_cast<int>(period);
    state_ = State::Counting;
    place_.running = true;
    return true;
}

void Countdown::stop() {
    state_ = State::Stopped;
    elapsed_ = 0;
    shown_ = 0;
    place_.running = false;
    place_.elapsed = 0;
    place_.paused = false;
}

bool Countdown::pause() {
    if (!active()) return false;
    state_ = State::Paused;
    // The display holds what is left, also before the first second of a resumed count.
    shown_ = remaining();
    return true;
}

bool Countdown::resume() {
    if (!active()) return false;
    state_ = State::Counting;
    return true;
}

// With a period of 60, the tick to 59 shows 1; the next reaches 60 and returns true with the
// display still at 1, until beginInterval() or stop() sets it.
bool Countdown::tick() {
    ++elapsed_;
    if (elapsed_ >= period_) return true;
    shown_ = period_ - elapsed_;
    return false;
}

bool Countdown::beginInterval(long long period) {
    if (period <= 0) {
        stop();
        return false;
    }
    period_ = static_cast<int>(period);
    elapsed_ = 0;
    shown_ = period_;  // the change shows the whole new interval
    return true;
}

void Countdown::keepPlace(int index) {
    place_.index = index;
    place_.elapsed = elapsed_;
    place_.paused = paused();
}

void Countdown::endRun(int index) { place_ = {false, index, 0, false}; }

engine::IniFields Countdown::saved(engine::IniFields settings) const {
    settings.timerRunning = place_.running ? 1 : 0;
    settings.listPosition = place_.index;
    settings.elapsed = place_.elapsed;
    settings.paused = place_.paused ? 1 : 0;
    return settings;
}

}  // namespace core
