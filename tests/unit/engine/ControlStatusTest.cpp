/*
 * Passes hand-built status records to formatControlStatus and compares the whole text. Four lines
 * come first in a fixed order, then one line per monitor, and a dash stands for an absent value.
 */
#include "engine/ControlStatus.h"

#include <gtest/gtest.h>

TEST(ControlStatus, FourLinesWithADashForWhatThereIsNot) {
    // The third member is the seconds left, with -1 for no countdown: 3600 + 5 * 60 + 9 shows as
    // 01:05:09. At -1 the state is stopped even if the paused flag is set.
    const struct {
        const char* name;
        engine::ControlStatus status;
        const char* lines;
    } cases[] = {
        {"nothing shown, no countdown", {"", "no-delay", -1, false, {}},
         "picture -\nmode no-delay\nremaining -\nstate stopped\n"},
        {"counting", {"/pics/sea.jpg", "interval", 3600 + 5 * 60 + 9, false, {}},
         "picture /pics/sea.jpg\nmode interval\nremaining 01:05:09\nstate counting\n"},
        {"paused", {"/pics/a b.png", "interval", 7, true, {}},
         "picture /pics/a b.png\nmode interval\nremaining 00:00:07\nstate paused\n"},
        {"a pause left without a countdown is no pause", {"/p.jpg", "interval", -1, true, {}},
         "picture /p.jpg\nmode interval\nremaining -\nstate stopped\n"},
        {"a picture on each monitor: a line for each after the four",
         {"/p/b.jpg", "interval", 7, false, {{"HDMI-1", "/p/a.jpg"}, {"DP-2", "/p/b c.jpg"}}},
         "picture /p/b.jpg\nmode interval\nremaining 00:00:07\nstate counting\nmonitor HDMI-1 /p/a.jpg\n"
         "monitor DP-2 /p/b c.jpg\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::formatControlStatus(c.status), c.lines);
    }
}
