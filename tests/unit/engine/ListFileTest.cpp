/*
 * Checks that picture lists survive being written and read. The writer ends each item with CR LF,
 * while the reader also takes LF or CR alone and mixtures, and keeps empty items. A last function
 * adds the list extension to a chosen name.
 */
#include "engine/ListFile.h"

#include <gtest/gtest.h>

using engine::readListFile;
using engine::writeListFile;
using Items = std::vector<std::string>;

TEST(ListFile, ReadsEveryLineEnding) {
    struct Case {
        const char* name;
        std::string bytes;
        Items want;
    };
    // CR directly followed by LF is one ending; in the reverse order they are two, so "a", LF, CR,
    // "b" has an empty item in the middle. An ending closes an item and does not open another:
    // "a", CR gives one item.
    const Case cases[] = {
        // As the program's own files have always loaded.
        {"CR LF lines, an empty one among them", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"CR-only lines work", "a\rb\r", {"a", "b"}},
        {"empty file", "", {}},
        {"a lone CR is one empty item", "\r", {""}},
        {"two CRs are two items", "a\r\r", {"a", ""}},
        // As other tools write them.
        {"LF lines, as echo and editors write", "a\nb\n", {"a", "b"}},
        {"an empty LF line", "a\n\nb\n", {"a", "", "b"}},
        {"a last line without an ending is kept", "a\r\nb", {"a", "b"}},
        {"a last LF line without an ending", "a\nb", {"a", "b"}},
        {"a file of one unterminated line", "/p/sea.jpg", {"/p/sea.jpg"}},
        {"mixed endings", "a\nb\r\nc\rd", {"a", "b", "c", "d"}},
        {"LF CR is two endings", "a\n\rb", {"a", "", "b"}},
        {"several LF lines before a CR LF one", "a\nb\nc\r\nd", {"a", "b", "c", "d"}},
        {"several CR lines before an LF one", "a\rb\rc\nd", {"a", "b", "c", "d"}},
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
    // Names are plain bytes: invalid UTF-8, quotes, backslashes and a $ must come back without
    // decoding or escaping. No item holds a CR or LF, as the reader would split it there.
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
    // The search covers the whole path, so a name that was given the extension once does not get
    // it a second time.
    const Case cases[] = {
        {"/l/holiday", "/l/holiday.trv"},
        {"/l/holiday.trv", "/l/holiday.trv"},
        {"/l/holiday.TRV", "/l/holiday.TRV.trv"},  // the test is case-sensitive
        {"/l/a.trv.bak", "/l/a.trv.bak"},          // ".trv" anywhere in the name counts
        {"/my.trv/holiday", "/my.trv/holiday"},    // even in a folder's name
    };
    for (const auto& c : cases) EXPECT_EQ(engine::withListExtension(c.chosen), c.want);
}
