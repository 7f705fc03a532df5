/*
 * Checks that preparing the program's folder creates it with its default files on first use,
 * leaves an existing list alone on the next, and reports a path that cannot be created.
 */
#include "platform/ProgramDirectory.h"

#include "engine/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(ProgramDirectory, FirstUseMakesDefaultsAndLaterUseTouchesNothing) {
    testsupport::TempDir dir;
    // Neither parent exists yet, so the whole chain of folders has to be made.
    const std::string programDir = dir / "deep/er/trevanic";
    const base::Status made = platform::ensureProgramDirectory(programDir);
    ASSERT_TRUE(made.ok()) << made.message();

    const std::string ini = testsupport::readFile(programDir + "/ini.ini");
    const auto values = engine::readIniValues(ini);
    for (const auto& v : values) EXPECT_TRUE(v.has_value());
    EXPECT_EQ(values[4], -1) << "no list position yet";
    // Every field is seven characters wide, so every value the program writes fits.
    EXPECT_EQ(ini.size(), std::string("Seconds=\r\nMinutes=\r\nHours=\r\nTimerRunning=\r\nListPosition=\r\nElapsed=\r\n"
                                      "Mode=\r\nCloseAfter=\r\n").size() + 8 * 7);
    // Byte for byte the file the program has always made: digits, a NUL, then spaces to fill each field.
    using namespace std::string_literals;
    // The s suffix keeps the NULs, where a plain literal would end at the first one. A field is
    // padded to seven: "0", NUL and five spaces, or "10", NUL and four.
    EXPECT_EQ(ini, "Seconds=0\0     \r\n"
                   "Minutes=10\0    \r\n"
                   "Hours=0\0     \r\n"
                   "TimerRunning=0\0     \r\n"
                   "ListPosition=-1\0    \r\n"
                   "Elapsed=0\0     \r\n"
                   "Mode=2\0     \r\n"
                   "CloseAfter=0\0     \r\n"s);
    EXPECT_EQ(testsupport::readFile(programDir + "/list.ini"), "");

    // The list is empty after the first call, so content is needed to show that the second call
    // does not write it again.
    testsupport::writeFile(programDir + "/list.ini", "a\r\n");
    const base::Status again = platform::ensureProgramDirectory(programDir);
    ASSERT_TRUE(again.ok()) << again.message();
    EXPECT_EQ(testsupport::readFile(programDir + "/list.ini"), "a\r\n");
}

TEST(ProgramDirectory, ReportsAFolderThatCannotBeMade) {
    testsupport::TempDir dir;
    // A plain file standing where a folder is needed makes creation fail even for root, which
    // missing permissions would not.
    testsupport::writeFile(dir / "file", "x");
    const std::string error = platform::ensureProgramDirectory(dir / "file/trevanic").message();
    EXPECT_NE(error.find("file"), std::string::npos) << error;
}
