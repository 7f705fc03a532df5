/*
 * Drives a Countdown by calling tick() directly, once for each second, and checks what it shows,
 * what it has left and what it would save. A tick that returns true says the interval has run out
 * but does not begin the next one: the caller follows it with beginInterval(), and a length that
 * is not positive stops the count there. The place of an earlier run comes in through IniFields at
 * construction and goes out through place() or saved(). resumeAtSavedSecond() has to come before
 * start(), which takes the saved second up.
 */
#include "core/Countdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using core::Countdown;
using State = Countdown::State;

namespace {

/// What a window would see at each of `ticks` seconds: the display, and "change" or "save" where due.
std::vector<std::string> run(Countdown& countdown, int ticks, long long nextPeriod) {
    std::vector<std::string> seen;
    for (int i = 0; i < ticks; ++i) {
        std::string at;
        // A due tick is answered at once with beginInterval(), so that display() below already
        // reads the new interval.
        if (countdown.tick()) {
            at = "change ";
            // A refused interval ends the run early: the tick that came due is not recorded, and
            // `seen` holds fewer entries than `ticks`.
            if (!countdown.beginInterval(nextPeriod)) return seen;
        }
        at += countdown.display();
        // Asked after beginInterval(), so a save due because of the change stands in the same
        // entry as the change.
        if (countdown.saveDue()) at += " save";
        seen.push_back(at);
    }
    return seen;
}

}  // namespace

TEST(Countdown, TenSecondsCountDownChangeAndSaveAtTheFirstTheTenthAndTheChange) {
    Countdown countdown;
    ASSERT_TRUE(countdown.start(10));
    EXPECT_EQ(countdown.display(), "00:00:00") << "the display keeps its text until the first second";
    EXPECT_EQ(countdown.remaining(), 10);
    // Tick 1 shows 10 - 1 = 9 and tick 9 shows 1. Tick 10 never shows 0, as the new interval of 12
    // takes its place. Tick 11 is the first second of that interval, so it shows 11 and is due for
    // a save again.
    const std::vector<std::string> want = {
        "00:00:09 save", "00:00:08", "00:00:07", "00:00:06", "00:00:05", "00:00:04", "00:00:03", "00:00:02",
        "00:00:01",      "change 00:00:12 save", "00:00:11 save",
    };
    EXPECT_EQ(run(countdown, 11, 12), want) << "the change shows the whole new interval, read as the fields are then";
    EXPECT_EQ(countdown.state(), State::Counting);
}

TEST(Countdown, StartRefusesAnIntervalThatIsNotPositive) {
    for (const long long period : {0LL, -5LL}) {
        SCOPED_TRACE(period);
        engine::IniFields saved;
        saved.timerRunning = 1;
        saved.elapsed = 120;
        Countdown countdown(saved);
        countdown.resumeAtSavedSecond();
        EXPECT_FALSE(countdown.start(period));
        EXPECT_EQ(countdown.state(), State::Stopped);
        // -1 means that there is no count, which differs from a count with 0 left.
        EXPECT_EQ(countdown.remaining(), -1);
        EXPECT_FALSE(countdown.place().running) << "nothing to resume at the next log-in";
        // Had the refused start kept the saved second, 300 - 120 = 180 would be left here.
        ASSERT_TRUE(countdown.start(300));
        EXPECT_EQ(countdown.remaining(), 300) << "the saved second was let go";
    }
}

TEST(Countdown, AQuietStartGoesOnFromTheSavedSecondAndAShorterIntervalEndsAtOnce) {
    struct Case {
        const char* name;
        int savedElapsed;
        long long period;
        bool changeAtFirstTick;
        int remainingAfter;
    };
    // The first tick counts the second after the saved one. For 120 of 300 that leaves 300 - 121 =
    // 179. For 120 of 60 the end is already past, so the tick is due and a whole 60 begins. For 59
    // of 60 it is the last second, due in the ordinary way.
    const Case cases[] = {
        {"120 of 300", 120, 300, false, 179},
        {"120 of a 60 set since", 120, 60, true, 60},
        {"59 of 60", 59, 60, true, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::IniFields saved;
        saved.timerRunning = 1;
        saved.elapsed = c.savedElapsed;
        Countdown countdown(saved);
        countdown.resumeAtSavedSecond();
        ASSERT_TRUE(countdown.start(c.period));
        const bool due = countdown.tick();
        EXPECT_EQ(due, c.changeAtFirstTick);
        // Only a due tick may be followed by beginInterval(): it starts a whole interval and would
        // wipe out the 179 of the first row.
        if (due) {
            ASSERT_TRUE(countdown.beginInterval(c.period));
        }
        EXPECT_EQ(countdown.remaining(), c.remainingAfter);
    }
}

TEST(Countdown, PauseHoldsTheCountAndTheDisplayAndResumeGoesOn) {
    Countdown countdown;
    EXPECT_FALSE(countdown.pause()) << "nothing counts";
    EXPECT_FALSE(countdown.resume());
    ASSERT_TRUE(countdown.start(10));
    ASSERT_TRUE(countdown.pause());
    EXPECT_EQ(countdown.state(), State::Paused);
    EXPECT_EQ(countdown.display(), "00:00:10") << "what is left shows, also before the first second";
    countdown.keepPlace(3);
    // The values are running, list position, elapsed and paused. A paused countdown still counts
    // as running, and elapsed is 0 because no tick has come yet.
    EXPECT_EQ(countdown.place(), (Countdown::Place{true, 3, 0, true}));
    EXPECT_TRUE(countdown.pause()) << "a second pause changes nothing";
    ASSERT_TRUE(countdown.resume());
    EXPECT_EQ(countdown.state(), State::Counting);
    EXPECT_FALSE(countdown.tick());
    // The pause cost no second: one tick since the start leaves 10 - 1 = 9.
    EXPECT_EQ(countdown.remaining(), 9);
}

TEST(Countdown, StopLeavesNothingToResumeButKeepsTheListPosition) {
    engine::IniFields saved;
    saved.timerRunning = 1;
    saved.listPosition = 4;
    saved.elapsed = 30;
    saved.paused = 1;
    Countdown countdown(saved);
    countdown.resumeAtSavedSecond();
    ASSERT_TRUE(countdown.start(60));
    ASSERT_TRUE(countdown.pause());
    countdown.stop();
    EXPECT_EQ(countdown.state(), State::Stopped);
    EXPECT_EQ(countdown.display(), "00:00:00");
    // Only the list position outlives stop(); the running mark, the elapsed second and the pause
    // are all cleared.
    EXPECT_EQ(countdown.place(), (Countdown::Place{false, 4, 0, false}));
    ASSERT_TRUE(countdown.start(60));
    // The 30 seconds taken up by resumeAtSavedSecond() are gone too, or 60 - 30 = 30 would be
    // left.
    EXPECT_EQ(countdown.remaining(), 60) << "a new start counts a whole interval";
}

TEST(Countdown, AChangeIntoAnIntervalOfNoTimeStops) {
    Countdown countdown;
    ASSERT_TRUE(countdown.start(1));
    // An interval of one second is due at its very first tick.
    ASSERT_TRUE(countdown.tick());
    EXPECT_FALSE(countdown.beginInterval(0));
    EXPECT_EQ(countdown.state(), State::Stopped);
    EXPECT_FALSE(countdown.place().running);
}

TEST(Countdown, TheSavedPlaceGoesIntoTheSettingsIniIniHolds) {
    engine::IniFields settings;
    settings.seconds = 7;
    settings.mode = 0;
    settings.timerRunning = 1;  // what ini.ini held at the start: the countdown's to say now
    settings.listPosition = 9;
    Countdown countdown;
    ASSERT_TRUE(countdown.start(20));
    // Four ticks of twenty cannot come due, so their results are dropped; they give the elapsed 4
    // expected below.
    for (int i = 0; i < 4; ++i) (void)countdown.tick();
    countdown.keepPlace(2);
    // Starting from a copy of `settings` makes the comparison cover the other fields too: seconds
    // and mode must come through as they were.
    engine::IniFields want = settings;
    want.timerRunning = 1;
    want.listPosition = 2;
    want.elapsed = 4;
    want.paused = 0;
    EXPECT_EQ(countdown.saved(settings), want);

    // endRun() takes the list position to save, so its 1 replaces the 2 kept above.
    countdown.endRun(1);
    want.timerRunning = 0;
    want.listPosition = 1;
    want.elapsed = 0;
    EXPECT_EQ(countdown.saved(settings), want) << "a clean end leaves nothing running";
}
