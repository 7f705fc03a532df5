#include "engine/ListFile.h"

#include <gtest/gtest.h>

using engine::readListFile;
using engine::writeListFile;
using Items = std::vector<std::string>;

TEST(ListFile, ReadsLinesAsTheProgramAlwaysHas) {
    struct Case {
        const char* name;
        std::string bytes;
        Items want;
    };
    const Case cases[] = {
        {"CR LF lines, an empty one among them", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"LF-only lines give nothing", "a\nb\n", {}},
        {"CR-only lines work", "a\rb\r", {"a", "b"}},
        {"a last line without CR is dropped", "a\r\nb", {"a"}},
        {"LF inside a line is dropped", "a\nb\r\n", {"ab"}},
        {"empty file", "", {}},
        {"a lone CR is one empty item", "\r", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readListFile(c.bytes), c.want);
    }
}

TEST(ListFile, WritesEachItemWithCrLf) {
    EXPECT_EQ(writeListFile({}), "");
    EXPECT_EQ(writeListFile({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(ListFile, ItemsRoundTripByteForByte) {
    const Items items = {
        "/home/u/pics/\xff\xfe not UTF-8.jpg",
        "/home/u/\xc3\xa9t\xc3\xa9/caf\xc3\xa9.png",
        "/" + std::string(4000, 'x') + ".bmp",  // far longer than a 300-character line buffer
        "",
        "C:\\pics\\a \"quoted\" name;$HOME.gif",
    };
    EXPECT_EQ(readListFile(writeListFile(items)), items);
}

TEST(ListFile, SavedNamesGetTheExtensionUnlessTheyHoldIt) {
    struct Case {
        const char* chosen;
        const char* want;
    };
    const Case cases[] = {
        {"/l/holiday", "/l/holiday.trv"},
        {"/l/holiday.trv", "/l/holiday.trv"},
        {"/l/holiday.TRV", "/l/holiday.TRV.trv"},  // the test is case-sensitive
        {"/l/a.trv.bak", "/l/a.trv.bak"},          // ".trv" anywhere in the name counts
        {"/my.trv/holiday", "/my.trv/holiday"},    // even in a folder's name
    };
    for (const auto& c : cases) EXPECT_EQ(engine::withListExtension(c.chosen), c.want);
}
