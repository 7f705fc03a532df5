/*
 * Checks that parseHexColour takes a # with 6 or 12 hex digits and gives no value for other text.
 */
#include "engine/HexColour.h"

#include <gtest/gtest.h>

namespace {

TEST(HexColour, ReadsTheFormsDesktopsStore) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> colour;
    };
    // With 12 digits each channel has four, of which the upper two are kept: 12ab, 34cd, 56ef
    // become 0x123456.
    const Case cases[] = {
        {"#023c88", 0x023C88},      {"#FFFFFF", 0xFFFFFF},        {"#3c3c3c3c3c3c", 0x3C3C3C},
        {"#12ab34cd56ef", 0x123456}, {"023c88", std::nullopt},      {"#023c8", std::nullopt},
        {"#023c8g", std::nullopt},   {"", std::nullopt},            {"#0000000000000", std::nullopt},
        {"black", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine::parseHexColour(c.text), c.colour);
    }
}

}  // namespace
