/*
 * Checks the two text layers of an autostart entry: quoting a single command argument, where a
 * percent sign is doubled without forcing quotes, and escaping a whole value so it stays on one
 * line.
 */
#include "platform/Autostart.h"

#include <gtest/gtest.h>

namespace autostart = platform::autostart;

TEST(Autostart, ExecArgumentsQuotedOnlyWhenNeeded) {
    struct Case {
        const char* arg;
        const char* want;
    };
    const Case cases[] = {
        {"/usr/bin/trevanic", "/usr/bin/trevanic"},
        {"/opt/my apps/trevanic", "\"/opt/my apps/trevanic\""},
        {"/a/$HOME/`x`/\"q\"/b\\c", "\"/a/\\$HOME/\\`x\\`/\\\"q\\\"/b\\\\c\""},
        {"/a/100%/b", "/a/100%%/b"},
        {"/a;rm -rf ~", "\"/a;rm -rf ~\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(autostart::quoteExecArgument(c.arg), c.want) << c.arg;
}

TEST(Autostart, ValueEscapingRoundTrips) {
    // The third value holds a literal backslash followed by s; left unescaped, it could read back
    // as a blank. The last is not valid UTF-8 and must still pass through.
    for (const std::string& value : {std::string("plain"), std::string(" leading blank"), std::string("back\\slash\\s"),
                                    std::string("line\nbreak\tand\rreturn"), std::string("\xff\xfe")}) {
        const std::string escaped = autostart::escapeValue(value);
        EXPECT_EQ(escaped.find('\n'), std::string::npos);
        EXPECT_EQ(autostart::unescapeValue(escaped), value);
    }
}
