/*
 * Exercises the settings file as text: makeIniFile builds it, rewriteIniValues changes numbers
 * inside it, and readIniValues gets them back. Values are known by their position, not by their
 * labels, so a missing or extra value line would shift the ones after it. A number sits in a
 * padded field after the =, and rewriting keeps the field's width where the number fits. An
 * optional ninth value, the paused flag, has its own read and rewrite functions.
 */
#include "engine/IniFile.h"

#include <gtest/gtest.h>

#include <random>

using engine::formatIniField;
using engine::makeIniFile;
using engine::readIniValues;
using engine::rewriteIniValues;

namespace {

// Takes the length explicitly because the fields hold NUL bytes; a string built from the literal
// alone would end at the first one.
std::string bytes(const char* s, std::size_t n) { return std::string(s, n); }

}  // namespace

TEST(IniFields, RewriteKeepsFieldWidth) {
    struct Case {
        const char* name;
        std::string before;
        int value;
        std::string after;
        int readBack;
    };
    // A field runs from the last = to the CR. "5" and six spaces make seven characters, so 12
    // becomes two digits, one NUL and four spaces. A number that fills its field, like 12 over -1,
    // gets no NUL.
    const Case cases[] = {
        {"shorter value pads with NUL then spaces", "S=5      \r\n", 12, bytes("S=12\0    \r\n", 11), 12},
        {"two-char field holding -1 takes 0", "I=-1\r\n", 0, bytes("I=0\0\r\n", 6), 0},
        {"value exactly as wide as its field", "I=-1\r\n", 12, "I=12\r\n", 12},
        {"field wider than seven keeps its width", "W=          \r\n", 7, bytes("W=7\0        \r\n", 14), 7},
        {"second = on a line starts the field again", "A=B=5  \r\n", 1, bytes("A=B=1\0 \r\n", 9), 1},
    };
    // Seven more values after the one under test, so that the file is complete.
    const std::string rest = makeIniFile({}).substr(makeIniFile({}).find("\r\n") + 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The other seven values stay 0, which is what the rest of the file already holds, so only
        // the first field may change.
        std::array<int, 8> values{};
        values[0] = c.value;
        const std::string have = rewriteIniValues(c.before + rest, values);
        EXPECT_EQ(have, c.after + rest) << "have " << testing::PrintToString(have);
        EXPECT_EQ(have.size(), c.before.size() + rest.size()) << "the file keeps its length";
        EXPECT_EQ(readIniValues(have)[0], c.readBack);
    }
}

TEST(IniFields, AValueWiderThanItsFieldWidensItInsteadOfBeingCut) {
    const std::string rest = makeIniFile({}).substr(makeIniFile({}).find("\r\n") + 2);
    struct Case {
        const char* name;
        int value;
        std::string field;
    };
    // The field "-1" is two characters wide. 12345 does not fit, so it grows to seven: five
    // digits, a NUL and a space. The lowest int needs eleven characters, so the field becomes
    // twelve with its NUL.
    const Case cases[] = {
        {"up to the usual seven", 12345, bytes("12345\0 ", 7)},
        {"past seven when the digits need it", -2147483647 - 1, bytes("-2147483648\0", 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<int, 8> values{};
        values[0] = c.value;
        const std::string have = rewriteIniValues("I=-1\r\n" + rest, values);
        EXPECT_EQ(have, "I=" + c.field + "\r\n" + rest);
        EXPECT_EQ(readIniValues(have)[0], c.value);
    }
}

TEST(IniFields, ValuesTheFileLacksAreAddedWithTheirLabels) {
    const std::array<int, 8> values{1, 2, 3, 0, 5, 6, 2, 1};
    struct Case {
        const char* name;
        std::string before;
        std::string keptStart;  // what stays of the file, before the added lines
        int firstAdded;
    };
    // A line is 17 bytes here: 8 for "Seconds=", 7 for the field, 2 for CR LF, so six lines end at
    // byte 102. A file without a closing line end first gets an LF, which keeps the added label
    // off the old text.
    const Case cases[] = {
        {"an empty file", "", "", 0},
        {"six values", makeIniFile({}).substr(0, 6 * 17), bytes("Seconds=1\0     \r\n", 17), 6},
        {"a last line without its CR", "Seconds=9", "Seconds=9\n", 0},
        {"LF-only lines", "a=1\nb=2\n", "a=1\nb=2\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string have = rewriteIniValues(c.before, values);
        EXPECT_EQ(have.rfind(c.keptStart, 0), 0u) << testing::PrintToString(have);
        // The added lines must equal the tail of a newly made file, labels and padding included.
        const std::string added = makeIniFile(values).substr(static_cast<std::size_t>(c.firstAdded) * 17);
        EXPECT_EQ(have.substr(have.size() - added.size()), added) << testing::PrintToString(have);
        // LF-only lines do not count as values: "Seconds=9", LF, "Seconds=1" runs on to the first
        // CR, and the last = wins, so the first value read is 1.
        const auto read = readIniValues(have);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(read[i], values[i]) << "value " << i + 1;
    }
}

TEST(IniFields, AnyFileRewrittenReadsBackTheValuesWritten) {
    // The constant seed repeats the same sequence of random numbers on each run, so a failing
    // trial can be run again.
    std::mt19937 random(20261215);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int trial = 0; trial < 500; ++trial) {
        std::string file;
        const int lines = pick(0, 12);
        // About one line in five has no =, one in six ends in LF alone, and blank fields are 0 to
        // 9 wide, so files may hold too few values, too many, or fields too narrow for the number.
        for (int line = 0; line < lines; ++line) {
            if (pick(0, 4) == 0) file += "a line without a value";
            else file += "label=" + std::string(static_cast<std::size_t>(pick(0, 9)), ' ');
            file += pick(0, 5) == 0 ? "\n" : "\r\n";
        }
        if (pick(0, 3) == 0) file += "tail=12";
        std::array<int, 8> values{};
        // A third of the values are short, -1 to 9, and the others span nearly the whole int
        // range, so both padding and widening occur.
        for (int& v : values) v = pick(0, 2) == 0 ? pick(-1, 9) : pick(-2147483647, 2147483647);
        SCOPED_TRACE(testing::PrintToString(file));
        const std::string rewritten = rewriteIniValues(file, values);
        const auto read = readIniValues(rewritten);
        for (int i = 0; i < 8; ++i) ASSERT_EQ(read[i], values[i]) << "value " << i + 1;
        // Saving the same values again must settle at once; otherwise fields or added lines would
        // grow with each save.
        EXPECT_EQ(rewriteIniValues(rewritten, values), rewritten) << "a second save changes nothing";
    }
}

TEST(IniFields, ReadFollowsOrderNotLabels) {
    struct Case {
        const char* name;
        std::string file;
        std::array<std::optional<int>, 8> want;
    };
    // Entries left out of an expected list are empty optionals, so {1, 2} also demands that the
    // other six values are absent. An absent value differs from an empty field, which reads as 0.
    // A CR by itself is enough to end a field.
    const Case cases[] = {
        {"line without = does not shift numbering", "a=1\r\nno value here\r\nb=2\r\n", {1, 2}},
        {"LF-only lines give nothing until the first CR", "a=1\nb=2\nc=3\r\n", {3}},
        {"blanks before the number are skipped", "a=   42\r\n", {42}},
        {"negative number", bytes("p=-1\0   \r\n", 10), {-1}},
        {"values beyond the eighth are not read", "1=1\r2=2\r3=3\r4=4\r5=5\r6=6\r7=7\r8=8\r9=9\r",
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"a field without CR is no value", "a=5", {}},
        {"empty field reads as 0", "a=\r\n", {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readIniValues(c.file), c.want);
    }
}

// The NUL is written only if there is room: six digits in seven characters leave one place for it,
// seven digits leave none. Width 0 gives an empty string.
TEST(IniFields, FieldFormatting) {
    EXPECT_EQ(formatIniField(362439, 7), bytes("362439\0", 7));
    EXPECT_EQ(formatIniField(-1, 7), bytes("-1\0    ", 7));
    EXPECT_EQ(formatIniField(1234567, 7), "1234567");
    EXPECT_EQ(formatIniField(5, 0), "");
}

TEST(IniFields, NewFileRoundTripsEveryValue) {
    const std::array<int, 8> values{59, 99, 98, 1, -1, 362439, 2, 1};
    const std::string file = makeIniFile(values);
    const auto read = readIniValues(file);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(read[i], values[i]) << "value " << i + 1;

    // These numbers are no longer than seven characters, so they fit the fields of a new file and
    // the length cannot change.
    const std::array<int, 8> other{1, 2, 3, 0, 4, 5, 0, 0};
    const std::string rewritten = rewriteIniValues(file, other);
    EXPECT_EQ(rewritten.size(), file.size()) << "a complete file keeps its length";
    const auto reread = readIniValues(rewritten);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(reread[i], other[i]) << "value " << i + 1;
}

TEST(IniFields, NamedFieldsFollowTheFileOrderAndKeepWhatAShortFileLacks) {
    const engine::IniFields defaults;
    // Ties the order of the struct's members to the order of kIniFields; swapping two in one place
    // only would store numbers under the wrong label.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(engine::toValues(defaults)[i], engine::kIniFields[i].defaultValue) << i;

    const engine::IniFields named{59, 99, 98, 1, -1, 362439, 2, 1};
    EXPECT_EQ(engine::toValues(named), (std::array<int, 8>{59, 99, 98, 1, -1, 362439, 2, 1}));
    EXPECT_EQ(engine::withValues({}, readIniValues(makeIniFile(engine::toValues(named)))), named);

    // withValues overwrites just the values that were read. Two lines set seconds and minutes, and
    // the other six members keep what the first argument held.
    engine::IniFields firstTwo = defaults;
    firstTwo.seconds = 9;
    firstTwo.minutes = 3;
    EXPECT_EQ(engine::withValues({}, readIniValues("Seconds=9\r\nMinutes=3\r\n")), firstTwo);
}

TEST(IniFields, ThePausedFlagIsANinthLineOnlyOnceAPauseHappened) {
    // A flag of 0 adds no line to a file without one, so reading gives no value rather than 0.
    const std::string eight = makeIniFile({0, 10, 0, 1, 2, 30, 0, 0});
    EXPECT_EQ(engine::rewritePausedValue(eight, 0), eight) << "never paused: the file keeps its bytes";
    EXPECT_EQ(engine::readPausedValue(eight), std::nullopt);

    const std::string paused = engine::rewritePausedValue(eight, 1);
    EXPECT_EQ(paused, eight + bytes("Paused=1\0     \r\n", 16)) << "a labelled line after the eight";
    EXPECT_EQ(engine::readPausedValue(paused), 1);
    EXPECT_EQ(readIniValues(paused), readIniValues(eight)) << "the eight read as before";
    // The cut at eight.size() works because 5 fits the field that held 0, so the ninth line does
    // not move.
    EXPECT_EQ(rewriteIniValues(paused, {5, 10, 0, 1, 2, 30, 0, 0}).substr(eight.size()), paused.substr(eight.size()))
        << "a rewrite of the eight leaves the ninth alone";

    const std::string resumed = engine::rewritePausedValue(paused, 0);
    EXPECT_EQ(resumed.size(), paused.size()) << "rewritten in place once it is there";
    EXPECT_EQ(engine::readPausedValue(resumed), 0);
    // Since position decides, a Paused line after a single value would be read as the second
    // setting.
    EXPECT_EQ(engine::rewritePausedValue("Seconds=1\r\n", 1), "Seconds=1\r\n")
        << "a short file gets no ninth value where the eighth is missing";
}

// Numbers on either side of 0 to 2 give "none" instead of failing.
TEST(IniFields, ModesHaveNamesOutsideTheWindow) {
    EXPECT_EQ(engine::changeModeName(0), "interval");
    EXPECT_EQ(engine::changeModeName(1), "every-log-in");
    EXPECT_EQ(engine::changeModeName(2), "no-delay");
    EXPECT_EQ(engine::changeModeName(3), "none");
    EXPECT_EQ(engine::changeModeName(-1), "none");
}
