// Atomic writes, whole reads and folder creation against the real file system.
#include "base/AtomicFile.h"
#include "base/Io.h"
#include "base/Paths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// The mask drops the file type and keeps the permission, set-id and sticky bits. A path that
// cannot be examined gives 0, which none of the expected modes equals.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Counts direct entries, folders and links included, without descending; the {} becomes the end
// iterator.
std::size_t entriesIn(const std::string& dir) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(AtomicFile, ReplacesTheWholeFileAndKeepsItsMode) {
    for (const base::Durability durability : {base::Durability::Flushed, base::Durability::Deferred}) {
        TempDir dir;
        const std::string file = dir / "list.ini";
        // Longer than the new content, so that writing over it without cutting the rest off would
        // leave a visible tail.
        writeFile(file, "a much longer old content\r\n");
        ::chmod(file.c_str(), 0640);

        // The content arrives by way of a temporary file that takes over the name, so the old mode
        // of 0640 has to be carried across to it.
        const base::Status written = base::writeFileAtomically(file, "new\r\n", durability);
        ASSERT_TRUE(written.ok()) << written.message();
        EXPECT_EQ(readFile(file), "new\r\n");
        EXPECT_EQ(modeOf(file), 0640u);
        EXPECT_EQ(entriesIn(dir.path()), 1u) << "no temporary file is left beside it";
    }
}

TEST(AtomicFile, WritesThroughASymbolicLinkToTheFileItNames) {
    TempDir dir;
    std::filesystem::create_directories(dir / "dotfiles");
    const std::string real = dir / "dotfiles/list.ini";
    writeFile(real, "old\r\n");
    // The relative target is resolved from the folder of the link, not from the working directory
    // of the test.
    struct Case { const char* name; std::string link; std::string target; };
    const Case cases[] = {
        {"absolute target", dir / "list.ini", real},
        {"relative target", dir / "relative.ini", "dotfiles/list.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_symlink(c.target, c.link);
        // The text differs per case, so the second case cannot pass on what the first one wrote.
        const base::Status written = base::writeFileAtomically(c.link, std::string("new by ") + c.name);
        ASSERT_TRUE(written.ok()) << written.message();
        EXPECT_TRUE(std::filesystem::is_symlink(c.link)) << "the link stays";
        EXPECT_EQ(readFile(real), std::string("new by ") + c.name);
        EXPECT_EQ(entriesIn(dir / "dotfiles"), 1u) << "no temporary file is left beside the target";
    }
}

TEST(AtomicFile, AFailureLeavesTheOldFileAndSaysWhere) {
    TempDir dir;
    const std::string file = dir / "ini.ini";
    writeFile(file, "old");
    // A folder in the way of the rename: the new content cannot take the name.
    const std::string blocked = dir / "blocked";
    std::filesystem::create_directories(blocked + "/inside");

    const base::Status written = base::writeFileAtomically(blocked, "new");
    EXPECT_FALSE(written.ok());
    EXPECT_NE(written.message().find(blocked), std::string::npos) << written.message();
    EXPECT_NE(written.code(), 0);
    EXPECT_EQ(readFile(file), "old");
    // The two entries are ini.ini and the blocked folder; a third would be the leftover temporary
    // file.
    EXPECT_EQ(entriesIn(dir.path()), 2u) << "the temporary file is removed";

    // Here the parent folder is missing: the writer reports that and does not create it.
    const base::Status nowhere = base::writeFileAtomically(dir / "no folder/ini.ini", "new");
    EXPECT_FALSE(nowhere.ok());
    EXPECT_NE(nowhere.message().find("no folder/ini.ini"), std::string::npos) << nowhere.message();
}

TEST(WholeFile, ReadsEveryByteOrSaysWhyNot) {
    TempDir dir;
    std::string bytes(200'000, '\0');
    // Since 7 is odd, i * 7 cut to one byte runs through all 256 values, zero bytes included,
    // before it repeats; i = 37 gives 259, stored as 3. A reader that stops at a zero byte or
    // alters line ends would show up.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    writeFile(dir / "big", bytes);
    const base::Result<std::string> read = base::readWholeFile(dir / "big");
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(read.value(), bytes);

    const base::Result<std::string> missing = base::readWholeFile(dir / "gone");
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.code(), ENOENT);
    // The / of TempDir binds tighter than +, so the full path is built first and then joined into
    // the message.
    EXPECT_EQ(missing.message(), "cannot open " + dir / "gone" + ": No such file or directory");
}

// Every folder made on the way is private, not just the last, hence the mode check on both "a" and
// "a/b/c". A second call on the same path succeeds, while a file in the way, as parent or as the
// target itself, and an empty path are refused.
TEST(Folders, MakesPrivateParentsAndRefusesAFileInTheWay) {
    TempDir dir;
    const std::string deep = dir / "a/b/c";
    const base::Status made = base::paths::makeDirectories(deep);
    ASSERT_TRUE(made.ok()) << made.message();
    EXPECT_EQ(modeOf(dir / "a"), 0700u);
    EXPECT_EQ(modeOf(deep), 0700u);
    EXPECT_TRUE(base::paths::makeDirectories(deep).ok()) << "an existing folder is fine";

    writeFile(dir / "file", "x");
    const base::Status through = base::paths::makeDirectories(dir / "file/sub");
    EXPECT_FALSE(through.ok());
    EXPECT_NE(through.message().find(dir / "file"), std::string::npos) << through.message();
    const base::Status onto = base::paths::makeDirectories(dir / "file");
    EXPECT_EQ(onto.message(), dir / "file" + " is not a folder");
    EXPECT_FALSE(base::paths::makeDirectories("").ok());
}

}  // namespace
