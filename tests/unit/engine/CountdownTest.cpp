/*
 * Checks the countdown arithmetic: adding up an interval, showing seconds as HH:MM:SS, and
 * stepping either way through a list, mainly at the edges of int and of the list.
 */
#include "engine/Countdown.h"

#include <gtest/gtest.h>

#include <climits>

TEST(Countdown, IntervalLengthNeverOverflows) {
    EXPECT_EQ(engine::intervalSeconds(0, 0, 10), 10);
    EXPECT_EQ(engine::intervalSeconds(99, 99, 99), 99 * 3600 + 99 * 60 + 99);
    EXPECT_EQ(engine::intervalSeconds(0, 1, -60), 0);
    EXPECT_LT(engine::intervalSeconds(-9, 0, 0), 0);
    // 9999999 hours alone are 35999996400 seconds, more than an int holds, so the result is capped
    // at INT_MAX.
    EXPECT_EQ(engine::intervalSeconds(9999999, 9999999, 9999999), INT_MAX);
    EXPECT_LT(engine::intervalSeconds(INT_MIN, INT_MIN, INT_MIN), 0);
}

TEST(Countdown, RemainingTimeHasTwoDigitsEach) {
    // 362438 seconds are 100 hours, 40 minutes and 38 seconds, shown as 00:40:38. INT_MAX holds
    // 596523 hours, hence the 23.
    const struct {
        int seconds;
        const char* shown;
    } rows[] = {
        {3600 + 5 * 60 + 9, "01:05:09"},
        {9, "00:00:09"},
        {10, "00:00:10"},
        {99 * 3600 + 99 * 60 + 99 - 1, "00:40:38"},  // 100 hours keep their last two digits
        {99 * 3600 + 59 * 60 + 59, "99:59:59"},
        {0, "00:00:00"},
        {-5, "00:00:00"},
        {INT_MAX, "23:14:07"},
    };
    for (const auto& row : rows) EXPECT_EQ(engine::remainingText(row.seconds), row.shown) << row.seconds;
}

TEST(Countdown, RotationWrapsAfterTheLastEntry) {
    // An index outside the list, such as -1 or 7 of 5, restarts at 0. An empty list gives 0 too,
    // so 0 does not prove that an entry exists.
    const struct {
        int current, count, next;
    } rows[] = {
        {0, 2, 1}, {1, 2, 0}, {0, 1, 0}, {2, 5, 3}, {4, 5, 0}, {-1, 5, 0}, {7, 5, 0}, {-1, 0, 0}, {0, 0, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(engine::nextInRotation(row.current, row.count), row.next) << row.current << " of " << row.count;
}

TEST(Countdown, RotationBackwardsWrapsBeforeTheFirstEntry) {
    // Stepping back from an index outside the list lands on the last entry: -1 or 7 of 5 gives 4.
    const struct {
        int current, count, previous;
    } rows[] = {
        {1, 2, 0}, {0, 2, 1}, {0, 1, 0}, {3, 5, 2}, {0, 5, 4}, {-1, 5, 4}, {7, 5, 4}, {-1, 0, 0}, {0, 0, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(engine::previousInRotation(row.current, row.count), row.previous) << row.current << " of " << row.count;
}
