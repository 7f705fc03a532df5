// Temporaries carry their writer's pid, so those of a killed writer can be removed
// and nothing else is.
#include "base/AtomicFile.h"
#include "base/TemporaryFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::TempDir;
using testsupport::writeFile;

namespace {

std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// Runs `work` in a child that is then killed, as a writer killed mid-write.
template <typename Work>
void killedWhile(Work work) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        work();
        ::raise(SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
}

TEST(TemporaryFile, NamesCarryTheirWritersPidAndTheirTarget) {
    struct Row {
        const char* name;
        pid_t writer;
        const char* target;  // the name it stands for
    };
    const Row rows[] = {
        {".list.ini.trevanic-4242-aB3xYz", 4242, "list.ini"},
        {".wallpaper.bmp.trevanic-17-pending", 17, "wallpaper.bmp"},
        {"..wallpaper.bmp.trevanic-17-pending.trevanic-18-Qw12er", 18, ".wallpaper.bmp.trevanic-17-pending"},
        {"list.ini.aB3xYz", 0, "list.ini.aB3xYz"},                      // no mark
        {"x.trevanic-12-abcdef", 0, "x.trevanic-12-abcdef"},            // not hidden
        {".x.trevanic--abcdef", 0, ".x.trevanic--abcdef"},              // no pid
        {".x.trevanic-12a-abcdef", 0, ".x.trevanic-12a-abcdef"},        // not a number
        {".x.trevanic-12-", 0, ".x.trevanic-12-"},                      // nothing after the pid
        {".trevanic-12-abcdef", 0, ".trevanic-12-abcdef"},              // no name before the mark
        {".x.trevanic-999999999999-abc", 0, ".x.trevanic-999999999999-abc"},  // no such pid
    };
    for (const Row& row : rows) {
        EXPECT_EQ(base::temporaryWriter(row.name), row.writer) << row.name;
        EXPECT_EQ(base::targetOfTemporary(row.name), row.target) << row.name;
    }
}

TEST(TemporaryFile, ThoseOfAKilledWriterAreRemovedAndNothingElse) {
    TempDir dir;
    const std::string list = dir / "list.ini";
    writeFile(list, "a\r\n");
    killedWhile([&] {
        base::Result<base::TemporaryFile> temp = base::createTemporaryBeside(list);
        if (temp.ok()) writeFile(temp->path, "half a li");
        writeFile(base::pendingNameBeside(dir / "wallpaper.bmp"), "BM...");
    });
    ASSERT_EQ(namesIn(dir.path()).size(), 3u) << "the killed writer left its files";

    // Files that only look alike, and a writer that still runs.
    const std::set<std::string> others = {"list.ini", "list.ini.aB3xYz", "notes.trevanic-draft.tmp",
                                          ".x.trevanic-1x-abcdef", ".list.ini.trevanic-" + std::to_string(::getpid()) + "-mine00"};
    for (const auto& name : others)
        if (name != "list.ini") writeFile(dir / name, "keep");

    EXPECT_EQ(base::removeStaleTemporaries(dir.path()), 2);
    EXPECT_EQ(namesIn(dir.path()), others);
    EXPECT_EQ(testsupport::readFile(list), "a\r\n");
}

TEST(TemporaryFile, AnAtomicWriteLeavesNoneBehind) {
    TempDir dir;
    ASSERT_TRUE(base::writeFileAtomically(dir / "ini.ini", "x").ok());
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"ini.ini"});
    EXPECT_EQ(base::removeStaleTemporaries(dir / "no such folder"), 0);
}

}  // namespace
