/*
 * Checks the registry text format in both directions. Parsing gives keys with their lines, where
 * strings are decoded and other lines are kept raw, and serializing must give back the same bytes.
 * Damaged text must fail with a message instead of yielding a partial hive.
 */
#include "platform/HiveFile.h"

#include <gtest/gtest.h>

using platform::parseHive;
using platform::serializeHive;

TEST(HiveFile, KeepsUnknownLinesAndRoundTripsStrings) {
    const std::string text =
        "Windows Registry Editor Version 5.00\n"
        "; written by hand\n"
        "\n"
        "[HKEY_CURRENT_USER\\Control Panel\\desktop]\n"
        "\"WallpaperStyle\"=\"2\"\n"
        "\"Count\"=dword:00000001\n"
        "@=\"default\"\n"
        "\"Quoted \\\"name\\\"\"=\"C:\\\\pics\\\\a \\\"b\\\".jpg\"\n"
        "\"Odd\"=\"line\\x0abreak \xff\xfe bytes\"\n";
    const auto parsed = parseHive(text);
    ASSERT_TRUE(parsed.ok()) << parsed.message();
    const auto& key = parsed->keys.at(0);
    // The comment above the key is not among its lines, yet it has to reappear in the serialized
    // text below.
    ASSERT_EQ(key.lines.size(), 5u);
    EXPECT_EQ(key.lines[0].data, "2");
    EXPECT_FALSE(key.lines[1].isString);
    EXPECT_EQ(key.lines[1].raw, "\"Count\"=dword:00000001");
    // The @ line is the key's unnamed value, so its name is empty.
    EXPECT_EQ(key.lines[2].name, "");
    EXPECT_EQ(key.lines[3].name, "Quoted \"name\"");
    EXPECT_EQ(key.lines[3].data, "C:\\pics\\a \"b\".jpg");
    // The escape takes exactly two hex digits: in \x0abreak the b is a hex digit as well, and a
    // greedy reader would swallow it.
    EXPECT_EQ(key.lines[4].data, "line\nbreak \xff\xfe bytes");

    const std::string again = serializeHive(parsed.value());
    EXPECT_EQ(again, text);  // the written form is the one we read
}

TEST(HiveFile, RecognisesDamage) {
    struct Case {
        const char* name;
        std::string text;
    };
    // The garbage row passes its length because a plain C string would end at the NUL: 36 header
    // characters, the newline and three bytes make 40.
    const Case cases[] = {
        {"no header", "[HKEY_CURRENT_USER\\x]\n\"a\"=\"b\"\n"},
        {"empty file", ""},
        {"binary garbage", std::string("Windows Registry Editor Version 5.00\n\0\x01\x02", 40)},
        {"value outside a key", "Windows Registry Editor Version 5.00\n\"a\"=\"b\"\n"},
        {"unterminated string", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\x]\n\"a\"=\"b\n"},
        {"text after a string", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\x]\n\"a\"=\"b\"c\n"},
        {"broken key line", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\x\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = parseHive(c.text);
        EXPECT_FALSE(parsed.ok());
        EXPECT_FALSE(parsed.message().empty());
    }
}

TEST(HiveFile, AcceptsWindowsLineEndsAndByteOrderMark) {
    const auto parsed = parseHive("\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\k]\r\n\"v\"=\"1\"\r\n");
    ASSERT_TRUE(parsed.ok()) << parsed.message();
    EXPECT_EQ(parsed->keys.at(0).path, "HKEY_CURRENT_USER\\k");
    // A carriage return left on the line would count as text after the closing quote.
    EXPECT_EQ(parsed->keys.at(0).lines.at(0).data, "1");
}
