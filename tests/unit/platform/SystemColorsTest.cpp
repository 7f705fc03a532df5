/*
 * Checks that the hover colour adds 30 to each colour channel separately and stops at 255.
 */
#include "platform/SystemColors.h"

#include <gtest/gtest.h>

using platform::hoverBackground;
using platform::rgb;

TEST(SystemColors, HoverBackgroundLiftsEachChannelAndStopsAtWhite) {
    struct Case {
        platform::ColorRef face;
        platform::ColorRef want;
    };
    // In the third row 0xF0 + 0x1E is 0x10E and 0xE2 + 0x1E is 0x100, both held at 0xFF, while
    // 0x10 becomes 0x2E.
    const Case cases[] = {
        {rgb(0xC0, 0xC0, 0xC0), rgb(0xDE, 0xDE, 0xDE)},
        {rgb(0xEF, 0xEF, 0xEF), rgb(0xFF, 0xFF, 0xFF)},  // 0xEF + 0x1E would carry into the next channel
        {rgb(0xF0, 0x10, 0xE2), rgb(0xFF, 0x2E, 0xFF)},
        {rgb(0, 0, 0), rgb(30, 30, 30)},
    };
    for (const auto& c : cases) EXPECT_EQ(hoverBackground(c.face), c.want) << std::hex << c.face;
}
