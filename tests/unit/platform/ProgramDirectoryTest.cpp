#include "platform/ProgramDirectory.h"

#include "engine/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(ProgramDirectory, FirstUseMakesDefaultsAndLaterUseTouchesNothing) {
    testsupport::TempDir dir;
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
    EXPECT_EQ(testsupport::readFile(programDir + "/list.ini"), "");

    testsupport::writeFile(programDir + "/list.ini", "a\r\n");
    const base::Status again = platform::ensureProgramDirectory(programDir);
    ASSERT_TRUE(again.ok()) << again.message();
    EXPECT_EQ(testsupport::readFile(programDir + "/list.ini"), "a\r\n");
}

TEST(ProgramDirectory, ReportsAFolderThatCannotBeMade) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "file", "x");
    const std::string error = platform::ensureProgramDirectory(dir / "file/trevanic").message();
    EXPECT_NE(error.find("file"), std::string::npos) << error;
}
