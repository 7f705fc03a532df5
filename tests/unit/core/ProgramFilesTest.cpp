/*
 * Checks the log, the settings and the list that are kept in the program folder. The status that
 * comes with the folder's path decides how they are handled: if it is a failure, reads give
 * defaults or "not there", and writes report success without touching the disk.
 */
#include "core/ProgramFiles.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// A default Status is a success, which marks the folder as usable.
core::ProgramFolder usableFolder(const std::string& path) { return {path, {}}; }

}  // namespace

TEST(ProgramFiles, TheLogCoversOneRunAndOneRemovedMeanwhileIsPassedOver) {
    TempDir dir;
    writeFile(dir / "log.txt", "a line of the last run\n");
    core::ProgramFiles files(usableFolder(dir.path()));
    ASSERT_TRUE(files.startLog().ok());
    EXPECT_EQ(readFile(dir / "log.txt"), "");
    ASSERT_TRUE(files.appendToLog("first").ok());
    ASSERT_TRUE(files.appendToLog("second").ok());
    EXPECT_EQ(readFile(files.logPath()), "first\nsecond\n");
    std::filesystem::remove(dir / "log.txt");
    // Appending must open the file without creating it, and a log that is gone counts as success.
    EXPECT_TRUE(files.appendToLog("third").ok());
    EXPECT_FALSE(std::filesystem::exists(dir / "log.txt")) << "never made again mid-run";

    // A folder in the log's place cannot be opened for writing, whatever the user's rights, so
    // this failure is certain.
    std::filesystem::create_directories(dir / "log.txt");
    const base::Status cannot = files.appendToLog("fourth");
    EXPECT_FALSE(cannot.ok());
    EXPECT_NE(cannot.message().find("log.txt"), std::string::npos) << cannot.message();
}

TEST(ProgramFiles, SettingsAreReadRewrittenAndKnownAsWritten) {
    TempDir dir;
    // The first two values are seconds and minutes, here 5 and 7.
    writeFile(dir / "ini.ini", engine::makeIniFile({5, 7, 0, 0, -1, 0, 2, 0}));
    core::ProgramFiles files(usableFolder(dir.path()));
    engine::IniFields fields = files.readSettings();
    EXPECT_EQ(fields.seconds, 5);
    EXPECT_FALSE(files.settingsDiffer(fields));
    fields.minutes = 12;
    EXPECT_TRUE(files.settingsDiffer(fields));
    // A write also renews what settingsDiffer() compares with, so the same fields no longer
    // differ.
    ASSERT_TRUE(files.writeSettings(fields, base::Durability::Flushed).ok());
    EXPECT_FALSE(files.settingsDiffer(fields));
    EXPECT_EQ(engine::readIniValues(readFile(dir / "ini.ini"))[1], 12);
}

TEST(ProgramFiles, AFolderThatCannotBeUsedIsNeverTouched) {
    TempDir dir;
    writeFile(dir / "ini.ini", engine::makeIniFile({5, 7, 0, 0, -1, 0, 2, 0}));
    writeFile(dir / "log.txt", "somebody's log\n");
    // The folder itself could be written to, so only the failed status can keep the files as they
    // are.
    core::ProgramFiles files({dir.path(), base::fail("Cannot use the program folder: no")});
    EXPECT_EQ(files.readSettings(), engine::IniFields{}) << "the defaults";
    engine::IniFields changed;
    changed.seconds = 42;
    // Reports no difference even for changed fields, so a caller sees nothing to write.
    EXPECT_FALSE(files.settingsDiffer(changed));
    EXPECT_TRUE(files.writeSettings(changed, base::Durability::Flushed).ok());
    EXPECT_TRUE(files.startLog().ok());
    EXPECT_TRUE(files.appendToLog("line").ok());
    EXPECT_TRUE(files.writeList("x\r\n").ok());
    // The same code as for a file that does not exist.
    EXPECT_EQ(files.readList().code(), ENOENT);
    EXPECT_EQ(readFile(dir / "ini.ini"), engine::makeIniFile({5, 7, 0, 0, -1, 0, 2, 0}));
    EXPECT_EQ(readFile(dir / "log.txt"), "somebody's log\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "list.ini"));
}
