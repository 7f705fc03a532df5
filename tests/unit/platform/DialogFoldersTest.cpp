/*
 * Checks that a file dialog reopens in the folder of the last picked file, remembered per kind of
 * dialog. Each test takes a private home, stores a pick, drops the registry held in memory and
 * asks again, so the answer has to come from the settings file. The folder given by the caller is
 * the fallback.
 */
#include "platform/DialogFolders.h"

#include "platform/Registry.h"
#include "support/PrivateHome.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::DialogFolder;
using platform::dialogFolder;
using platform::rememberDialogFolder;
using testsupport::ScopedHome;
using testsupport::TempDir;

namespace {

// A new run of the program: nothing kept in memory, only what the settings file holds.
void nextRun() { platform::Registry::resetInstanceForTesting(); }

}  // namespace

TEST(DialogFolders, EachKindOpensWhereItsLastFileWasPickedInTheNextRunToo) {
    ScopedHome home;
    TempDir pics, lists;
    std::filesystem::create_directories(pics / "holiday");
    EXPECT_EQ(dialogFolder(DialogFolder::Pictures, "/first"), "/first") << "nothing picked yet";

    rememberDialogFolder(DialogFolder::Pictures, pics / "holiday/beach.jpg");
    rememberDialogFolder(DialogFolder::Lists, lists / "mine.trv");
    nextRun();
    EXPECT_EQ(dialogFolder(DialogFolder::Pictures, "/first"), pics / "holiday");
    EXPECT_EQ(dialogFolder(DialogFolder::Lists, "/first"), lists.path());
    EXPECT_NE(testsupport::readFile(home.configHome() + "/trevanic/user.reg")
                  .find("[HKEY_CURRENT_USER\\Software\\Orvellan\\Trevanic\\Folders]"),
              std::string::npos)
        << "kept with the user's other settings";
}

TEST(DialogFolders, AFolderThatIsGoneOrWasNeverAFolderGivesTheFirstOne) {
    struct Case {
        const char* name;
        std::string picked;
        std::string want;
    };
    ScopedHome home;
    TempDir pics;
    std::filesystem::create_directories(pics / "gone");
    // The rows share one settings file, so their order counts. The first stores "/", the second
    // must leave that "/" standing, and the third must end at the caller's "/first", not at the
    // "/" stored earlier.
    const Case cases[] = {
        {"a file at the top of the tree opens there", "/wall.png", "/"},
        {"a name without a folder changes nothing", "a.png", "/"},
        {"a removed folder", pics / "gone/a.png", "/first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rememberDialogFolder(DialogFolder::Pictures, c.picked);
        std::filesystem::remove_all(pics / "gone");
        // Without this the lookup could be answered from memory and prove nothing about the file.
        nextRun();
        EXPECT_EQ(dialogFolder(DialogFolder::Pictures, "/first"), c.want);
    }
}
