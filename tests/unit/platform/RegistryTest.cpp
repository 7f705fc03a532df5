/*
 * Checks the registry emulation over real files in a temporary folder. Keys opened from a Registry
 * read and write a user hive, a machine hive that is only read, and autostart entries that stand
 * for the values of the Run key. Many tests make a second Registry over the same locations to see
 * what really reached the disk. The last ones use the shared instance, whose locations follow the
 * environment, and therefore need a private home first.
 */
#include "platform/Registry.h"

#include "platform/DesktopStyle.h"
#include "support/PrivateHome.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using platform::RegKey;
using platform::Registry;
using platform::RegRoot;
using platform::RegStatus;
namespace regaccess = platform::regaccess;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// In order: user hive, machine hive, autostart folder, then the defaults for the machine values
// Path and Wallpaper. None of the files exist yet, so a test starts from defaults unless it writes
// one itself.
Registry::Locations locationsIn(const TempDir& dir) {
    return {dir / "config/trevanic/user.reg", dir / "machine.reg", dir / "config/autostart", "/default/program/dir",
            "/usr/bin/trevanic -c"};
}

// Uses EXPECT because ASSERT cannot leave a function that returns a value; after a failed open the
// test goes on with the key as openKey left it.
RegKey open(Registry& reg, RegRoot root, std::string_view key, std::uint32_t access = regaccess::ReadWrite) {
    RegKey out;
    EXPECT_EQ(reg.openKey(root, key, access, out), RegStatus::Success) << key;
    return out;
}

}  // namespace

TEST(Registry, OpeningNeverCreatesKeys) {
    TempDir dir;
    Registry reg(locationsIn(dir));
    RegKey key;
    EXPECT_EQ(reg.openKey(RegRoot::CurrentUser, "Software\\Nobody", regaccess::ReadWrite, key), RegStatus::NotFound);
    EXPECT_FALSE(key.isOpen());
    EXPECT_EQ(reg.openKey(RegRoot::LocalMachine, "Software\\Nobody", regaccess::Read, key), RegStatus::NotFound);
    // Even a failed open with write access must not leave a hive file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "config/trevanic/user.reg"));

    // The keys every system has, and the keys above them, do open.
    for (const char* path : {"Control Panel\\desktop", "Control Panel", "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                             "Software\\Microsoft", "CONTROL PANEL\\DESKTOP"})
        EXPECT_EQ(reg.openKey(RegRoot::CurrentUser, path, regaccess::Read, key), RegStatus::Success) << path;
    // The parents hold no values of their own here; they open because a key below them exists.
    for (const char* path : {"Software\\Orvellan\\Trevanic\\Settings", "Software\\Orvellan\\Trevanic", "Software\\Orvellan"})
        EXPECT_EQ(reg.openKey(RegRoot::LocalMachine, path, regaccess::Read, key), RegStatus::Success) << path;
}

TEST(Registry, FailedQueryLeavesTheBufferAlone) {
    TempDir dir;
    Registry reg(locationsIn(dir));
    RegKey key = open(reg, RegRoot::CurrentUser, "Control Panel\\desktop");
    // Six letters and a terminator passed explicitly: the size must come out as seven, so the
    // terminator is not counted twice.
    ASSERT_EQ(key.setValue("Name", std::string("abcdef\0", 7)), RegStatus::Success);

    std::array<char, 4> small{'x', 'x', 'x', 'x'};
    // Four bytes cannot hold seven, so the call reports the size needed and writes nothing, not
    // even a cut value.
    std::uint32_t size = 4;
    EXPECT_EQ(key.queryValue("Name", small, size), RegStatus::MoreData);
    EXPECT_EQ(size, 7u) << "the size needed counts the terminator";
    EXPECT_EQ(std::string(small.data(), 4), "xxxx");

    // An odd number shows that a missing value leaves the size as it was, unlike MoreData, which
    // replaces it.
    size = 99;
    EXPECT_EQ(key.queryValue("Missing", small, size), RegStatus::NotFound);
    EXPECT_EQ(size, 99u);
    EXPECT_EQ(std::string(small.data(), 4), "xxxx");

    // The size is still 99 from the query before, room enough for the seven bytes.
    std::array<char, 800> buffer{};
    EXPECT_EQ(key.queryValue("name", buffer, size), RegStatus::Success) << "names ignore case";
    EXPECT_EQ(size, 7u);
    EXPECT_STREQ(buffer.data(), "abcdef");
}

TEST(Registry, SetDeleteAndEnumerate) {
    TempDir dir;
    Registry reg(locationsIn(dir));
    RegKey key = open(reg, RegRoot::CurrentUser, "Control Panel\\desktop");
    ASSERT_EQ(key.setValue("Third", "3"), RegStatus::Success);

    std::vector<std::string> names;
    std::string name;
    // Indexes run from 0 without gaps, and the first status other than Success ends the loop.
    for (std::uint32_t i = 0; key.enumValue(i, name) == RegStatus::Success; ++i) names.push_back(name);
    // Only Third was set here; the two before it are the defaults of this key, and a new value
    // goes after them.
    EXPECT_EQ(names, (std::vector<std::string>{"WallpaperStyle", "TileWallpaper", "Third"}));
    EXPECT_EQ(key.enumValue(3, name), RegStatus::NoMoreItems);

    EXPECT_EQ(key.deleteValue("THIRD"), RegStatus::Success);
    EXPECT_EQ(key.readString("Third"), std::nullopt);
    EXPECT_EQ(key.deleteValue("Third"), RegStatus::NotFound);

    // A new registry over the same files sees what was stored.
    Registry again(locationsIn(dir));
    // The first registry is still alive, so nothing read here can depend on its destructor having
    // saved the file.
    RegKey reopened = open(again, RegRoot::CurrentUser, "Control Panel\\desktop");
    EXPECT_EQ(reopened.readString("WallpaperStyle"), "2");
    EXPECT_EQ(reopened.readString("Third"), std::nullopt);
}

TEST(Registry, AccessRightsAreChecked) {
    TempDir dir;
    Registry reg(locationsIn(dir));
    // Rights belong to the opened key, not to the value: the same value is refused through this
    // key and written through the next one.
    RegKey readOnly = open(reg, RegRoot::CurrentUser, "Control Panel\\desktop", regaccess::Read);
    EXPECT_EQ(readOnly.setValue("WallpaperStyle", "0"), RegStatus::AccessDenied);
    EXPECT_EQ(readOnly.deleteValue("WallpaperStyle"), RegStatus::AccessDenied);
    RegKey writeOnly = open(reg, RegRoot::CurrentUser, "Control Panel\\desktop", regaccess::Write);
    std::array<char, 8> buffer{};
    std::uint32_t size = 8;
    // Write access does not include reading.
    EXPECT_EQ(writeOnly.queryValue("WallpaperStyle", buffer, size), RegStatus::AccessDenied);
    EXPECT_EQ(writeOnly.setValue("WallpaperStyle", "0"), RegStatus::Success);

    // Opening the machine root for writing succeeds; the refusal comes only with the write, and
    // the default value stays readable.
    RegKey machine = open(reg, RegRoot::LocalMachine, "Software\\Orvellan\\Trevanic", regaccess::ReadWrite);
    EXPECT_EQ(machine.setValue("Wallpaper", "evil"), RegStatus::AccessDenied);
    EXPECT_EQ(machine.readString("Wallpaper"), "/usr/bin/trevanic -c");
}

// Setting one value may change only that value's line. The comment, the hex value and the foreign
// key have to come back byte for byte and in the same order.
TEST(Registry, UnknownLinesSurviveARewrite) {
    TempDir dir;
    std::filesystem::create_directories(dir / "config/trevanic");
    writeFile(dir / "config/trevanic/user.reg",
              "Windows Registry Editor Version 5.00\n; keep me\n\n[HKEY_CURRENT_USER\\Control Panel\\desktop]\n"
              "\"Pattern\"=hex:00,01\n\"WallpaperStyle\"=\"0\"\n\n[HKEY_CURRENT_USER\\Other]\n\"x\"=\"y\"\n");
    Registry reg(locationsIn(dir));
    RegKey key = open(reg, RegRoot::CurrentUser, "Control Panel\\desktop");
    EXPECT_EQ(key.readString("WallpaperStyle"), "0");
    ASSERT_EQ(key.setValue("WallpaperStyle", "2"), RegStatus::Success);
    EXPECT_EQ(readFile(dir / "config/trevanic/user.reg"),
              "Windows Registry Editor Version 5.00\n; keep me\n\n[HKEY_CURRENT_USER\\Control Panel\\desktop]\n"
              "\"Pattern\"=hex:00,01\n\"WallpaperStyle\"=\"2\"\n\n[HKEY_CURRENT_USER\\Other]\n\"x\"=\"y\"\n");
}

TEST(Registry, DamagedHiveIsSetAsideAndDefaultsUsed) {
    TempDir dir;
    std::filesystem::create_directories(dir / "config/trevanic");
    // The text stops inside a string, as a cut file would, so the whole hive fails to parse.
    const std::string damaged = "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Control Panel\\desktop]\n\"WallpaperStyle\"=\"0";
    writeFile(dir / "config/trevanic/user.reg", damaged);

    Registry reg(locationsIn(dir));
    RegKey key = open(reg, RegRoot::CurrentUser, "Control Panel\\desktop");
    EXPECT_EQ(key.readString("WallpaperStyle"), "2") << "defaults, not the damaged value";
    EXPECT_NE(reg.damageReport().find("damaged"), std::string::npos);

    // The end of the new name is not fixed, so the folder is searched by prefix.
    std::vector<std::string> aside;
    for (const auto& e : std::filesystem::directory_iterator(dir / "config/trevanic"))
        if (e.path().filename().string().starts_with("user.reg.damaged-")) aside.push_back(e.path());
    // Has to be an ASSERT, since the lines below index the first element.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), damaged) << "the damaged file is kept whole";

    // A later write has to start a new user.reg and leave the copy set aside untouched.
    ASSERT_EQ(key.setValue("TileWallpaper", "1"), RegStatus::Success);
    EXPECT_EQ(readFile(aside[0]), damaged);
    EXPECT_NE(readFile(dir / "config/trevanic/user.reg").find("\"TileWallpaper\"=\"1\""), std::string::npos);
}

TEST(Registry, MachineValuesComeFromTheMachineHiveElseDefaults) {
    TempDir dir;
    {
        // No machine hive exists yet, so the path comes from the locations.
        Registry reg(locationsIn(dir));
        EXPECT_EQ(open(reg, RegRoot::LocalMachine, "Software\\Orvellan\\Trevanic\\Settings").readString("Path"),
                  "/default/program/dir");
    }
    writeFile(dir / "machine.reg",
              "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Orvellan\\Trevanic\\Settings]\n"
              "\"Path\"=\"/opt/trevanic/data\"\n");
    Registry reg(locationsIn(dir));
    EXPECT_EQ(open(reg, RegRoot::LocalMachine, "Software\\Orvellan\\Trevanic\\Settings").readString("Path"),
              "/opt/trevanic/data");
    // Defaults apply value by value: the file holds Settings with its Path but says nothing of
    // Wallpaper.
    EXPECT_EQ(open(reg, RegRoot::LocalMachine, "Software\\Orvellan\\Trevanic").readString("Wallpaper"),
              "/usr/bin/trevanic -c") << "a value the file lacks keeps its default";
}

TEST(Registry, RunValuesAreAutostartEntries) {
    TempDir dir;
    Registry reg(locationsIn(dir));
    std::filesystem::create_directories(dir / "config/autostart");
    // An entry of another program in the same folder: it must not be listed as a Run value, and
    // must survive the delete.
    writeFile(dir / "config/autostart/other.desktop", "[Desktop Entry]\nExec=other\n");

    RegKey run = open(reg, RegRoot::CurrentUser, platform::kRunKey);
    EXPECT_EQ(run.readString("Wallpaper"), std::nullopt);
    // Mixes what both layers of escaping must carry: quotes, backslashes, a dollar sign, doubled
    // percent signs, a line break and a backslash at the very end.
    const std::string command = "\"/opt/my apps/trevanic \\\"x\\\" \\$HOME 100%%\" -c\nsecond line\\";
    ASSERT_EQ(run.setValue("Wallpaper", command), RegStatus::Success);
    EXPECT_EQ(run.readString("Wallpaper"), command);
    const std::string entry = readFile(dir / "config/autostart/trevanic-wallpaper.desktop");
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos);
    // A raw line break from the command would add to this count and split the entry's line in two.
    EXPECT_EQ(std::count(entry.begin(), entry.end(), '\n'), 9) << "the command's line break is escaped";

    std::string name;
    EXPECT_EQ(run.enumValue(0, name), RegStatus::Success);
    EXPECT_EQ(name, "Wallpaper");

    EXPECT_EQ(run.deleteValue("Wallpaper"), RegStatus::Success);
    // Deleting the value removes its file, so a second delete finds nothing.
    EXPECT_FALSE(std::filesystem::exists(dir / "config/autostart/trevanic-wallpaper.desktop"));
    EXPECT_EQ(run.deleteValue("Wallpaper"), RegStatus::NotFound);
    EXPECT_EQ(readFile(dir / "config/autostart/other.desktop"), "[Desktop Entry]\nExec=other\n");
}

// A writer killed at any moment leaves the old hive or the new one, never a cut file.
TEST(Registry, HiveKilledMidRewriteReadsBackWhole) {
    TempDir dir;
    // The two values differ in both letter and length, so a cut or mixed value equals neither.
    const std::string oldValue(20000, 'o');
    const std::string newValue(30000, 'n');
    {
        // Stores a complete hive before the first fork, so that even a writer killed before its
        // first write leaves something to read.
        Registry reg(locationsIn(dir));
        ASSERT_EQ(open(reg, RegRoot::CurrentUser, "Control Panel\\desktop").setValue("Big", oldValue), RegStatus::Success);
    }
    // The delay grows from 2 ms in round 0 to 30.5 ms in round 19, so the kills fall at different
    // points of the writing. Each round starts from what the last kill left.
    for (int round = 0; round < 20; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must never return into the test runner: it leaves through _exit or is killed
        // in the endless loop.
        if (child == 0) {
            Registry reg(locationsIn(dir));
            RegKey key;
            if (reg.openKey(RegRoot::CurrentUser, "Control Panel\\desktop", regaccess::ReadWrite, key) != RegStatus::Success)
                ::_exit(1);
            for (int i = 0;; ++i) static_cast<void>(key.setValue("Big", i % 2 ? oldValue : newValue));  // killed mid-write
        }
        ::usleep(static_cast<useconds_t>(2000 + round * 1500));
        ::kill(child, SIGKILL);
        // Waiting makes sure that the writer is gone before the hive is read, and leaves no
        // zombie.
        int status = 0;
        ::waitpid(child, &status, 0);

        Registry reg(locationsIn(dir));
        const auto value = open(reg, RegRoot::CurrentUser, "Control Panel\\desktop").readString("Big");
        // A hive set aside as damaged would come back as defaults, without Big, and fail here.
        ASSERT_TRUE(value == oldValue || value == newValue) << "round " << round;
        EXPECT_TRUE(reg.damageReport().empty()) << reg.damageReport();
    }
}

// The program's registry is made from the environment: every test that uses it
// gets a home of its own and a registry made in it, whatever ran before.
class WithPrivateHome : public testing::Test {
protected:
    // Built before the test body and destroyed after it, so the environment is in place when the
    // instance is first asked for.
    testsupport::ScopedHome home;
};
using DesktopStyle = WithPrivateHome;
using RegistryInstance = WithPrivateHome;

TEST_F(RegistryInstance, FollowsTheHomeItIsMadeIn) {
    // Asks for the instance on each call instead of keeping a reference, because a change of home
    // changes which registry is the right one.
    const auto programDir = [] {
        return open(Registry::instance(), RegRoot::LocalMachine, platform::kProgramSettingsKey, regaccess::Read)
            .readString("Path");
    };
    EXPECT_EQ(programDir(), home.dataHome() + "/trevanic");
    {
        // Replaces the home until the end of this block; the outer one must then be in force
        // again.
        testsupport::ScopedHome other;
        EXPECT_EQ(programDir(), other.dataHome() + "/trevanic");
        RegKey key = open(Registry::instance(), RegRoot::CurrentUser, "Control Panel\\desktop");
        ASSERT_EQ(key.setValue("WallpaperStyle", "0"), RegStatus::Success);
        EXPECT_TRUE(std::filesystem::exists(other.configHome() + "/trevanic/user.reg"));
    }
    EXPECT_EQ(programDir(), home.dataHome() + "/trevanic") << "back in the first home";
    // The write made in the inner home must not have reached this one.
    EXPECT_FALSE(std::filesystem::exists(home.configHome() + "/trevanic/user.reg"));
}

TEST_F(DesktopStyle, FollowsTheUserHive) {
    EXPECT_EQ(platform::readDesktopPlacement(), engine::Placement::Stretched) << "the default style";
    RegKey key = open(Registry::instance(), RegRoot::CurrentUser, "Control Panel\\desktop");
    // WallpaperStyle is still "2", which alone means stretched, so tiling takes precedence over
    // it.
    ASSERT_EQ(key.setValue("TileWallpaper", "1"), RegStatus::Success);
    EXPECT_EQ(platform::readDesktopPlacement(), engine::Placement::Tiled);
}
