#include "engine/IniFile.h"

#include <gtest/gtest.h>

using engine::formatIniField;
using engine::makeIniFile;
using engine::readIniValues;
using engine::rewriteIniValues;

namespace {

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
    const Case cases[] = {
        {"shorter value pads with NUL then spaces", "S=5      \r\n", 12, bytes("S=12\0    \r\n", 11), 12},
        {"two-char field holding -1 takes 0", "I=-1\r\n", 0, bytes("I=0\0\r\n", 6), 0},
        {"value wider than its field is cut", "I=-1\r\n", 123, "I=12\r\n", 12},
        {"field wider than seven keeps its width", "W=          \r\n", 7, bytes("W=7\0        \r\n", 14), 7},
        {"second = on a line starts the field again", "A=B=5  \r\n", 1, bytes("A=B=1\0 \r\n", 9), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<int, 8> values{};
        values[0] = c.value;
        const std::string have = rewriteIniValues(c.before, values);
        EXPECT_EQ(have, c.after) << "have " << testing::PrintToString(have) << ", want "
                                 << testing::PrintToString(c.after);
        EXPECT_EQ(have.size(), c.before.size());
        EXPECT_EQ(readIniValues(have)[0], c.readBack);
    }
}

TEST(IniFields, ReadFollowsOrderNotLabels) {
    struct Case {
        const char* name;
        std::string file;
        std::array<std::optional<int>, 8> want;
    };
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

    const std::array<int, 8> other{1, 2, 3, 0, 4, 5, 0, 0};
    const std::string rewritten = rewriteIniValues(file, other);
    EXPECT_EQ(rewritten.size(), file.size());
    const auto reread = readIniValues(rewritten);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(reread[i], other[i]) << "value " << i + 1;
}
