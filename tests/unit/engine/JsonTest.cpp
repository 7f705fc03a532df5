/*
 * Checks the JSON parser and the lookups on the values it returns. Text becomes a tree of Value
 * objects, or nothing at all if any part breaks the grammar; members are then fetched by name,
 * with a default for numbers and booleans.
 */
#include "engine/Json.h"

#include <gtest/gtest.h>

#include <string>

using engine::json::Value;

namespace {

TEST(Json, ReadsAReplyAsSwayWritesOne) {
    const auto value = engine::json::parse(R"([{"name": "HEADLESS-1", "active": true, "scale": 1.5,
        "rect": {"x": 0, "y": -20, "width": 1280, "height": 800}, "current_mode": null,
        "make": "caf\u00e9 \ud83d\ude00 \"q\" \\ \/ \n", "modes": []}])");
    ASSERT_TRUE(value);
    ASSERT_EQ(value->items().size(), 1u);
    const Value& output = value->items()[0];
    EXPECT_EQ(output.string("name"), "HEADLESS-1");
    EXPECT_TRUE(output.boolean("active", false));
    EXPECT_EQ(output.number("scale", 1), 1.5);
    ASSERT_NE(output.find("rect"), nullptr);
    EXPECT_EQ(output.find("rect")->number("y", 0), -20);
    // A member holding null is found and has the kind Null, whereas a missing member gives a null
    // pointer.
    EXPECT_EQ(output.find("current_mode")->kind(), Value::Kind::Null);
    EXPECT_EQ(output.string("make"), "caf\xc3\xa9 \xf0\x9f\x98\x80 \"q\" \\ / \n");
    EXPECT_TRUE(output.find("modes")->isArray());
    EXPECT_EQ(output.find("missing"), nullptr);
    EXPECT_EQ(output.number("name", -1), -1) << "a member of another kind gives the default";
}

TEST(Json, ReadsEveryFormOfNumber) {
    const auto value = engine::json::parse("[1.5, -0, 2e3, 0.25E-1]");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->items()[0].asNumber(), 1.5);
    EXPECT_EQ(value->items()[1].asNumber(), 0);
    EXPECT_EQ(value->items()[2].asNumber(), 2000);
    EXPECT_EQ(value->items()[3].asNumber(), 0.025);
}

TEST(Json, RefusesWhatIsNotOneValue) {
    const std::string deep(65, '[');
    // Among the refused are half a surrogate pair, an unescaped tab inside a string, a leading
    // zero, and 1e999, which is beyond the range of a double.
    const char* cases[] = {
        "", "   ", "[1,]", "{\"a\":1,}", "{\"a\" 1}", "{1:2}", "[1] [2]", "01", "1.", ".5", "-", "1e",
        "\"open", "\"tab\there\"", "\"\\x\"", "\"\\ud800\"", "\"\\udc00\"", "\"\\u12\"", "tru", "nul", "1e999",
        "[\"a\" \"b\"]",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(engine::json::parse(text));
    }
    // The brackets are balanced here, so depth is the sole reason to refuse: 65 levels fail and 64
    // pass.
    EXPECT_FALSE(engine::json::parse(deep + std::string(65, ']'))) << "deeper than 64";
    EXPECT_TRUE(engine::json::parse(std::string(64, '[') + std::string(64, ']')));
}

}  // namespace
