// The bitmap file we write: its headers and row layout, and that a failed write leaves the old
// file whole.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "Fixtures.h"
#include "imaging/BitmapFile.h"
#include "imaging/Bytes.h"

using imaging::Image;
using imaging::le16;
using imaging::le32;

namespace {

// A picture whose every byte differs from its neighbours, so a misplaced row or pixel shows.
Image numbered(int width, int height) {
    Image img{width, height, {}};
    // Each byte is 7 more than the one before, modulo 256. As 7 is odd, the pattern repeats only
    // after 256 bytes, so even swapped colour bytes show up.
    for (int i = 0; i < width * height * 3; ++i) img.bgr.push_back(static_cast<std::uint8_t>(i * 7 + 1));
    return img;
}

}  // namespace

TEST(BitmapWriter, WritesBottomUp24BitRowsPaddedToFourBytes) {
    fixtures::ScratchDir scratch;
    struct Case {
        int width;
        int height;
        std::size_t stride;
    };
    // The stride is three bytes per pixel rounded up to a multiple of four: width 1 needs 3 and
    // takes 4, width 5 needs 15 and takes 16, and width 4 needs 12 with no padding.
    const Case cases[] = {{1, 3, 4}, {2, 2, 8}, {3, 1, 12}, {4, 5, 12}, {5, 2, 16}, {1000, 3, 3000}};
    // One row; an ASSERT ends only that row, and the loop goes on to the next.
    const auto check = [&](const Case& c) {
        const Image img = numbered(c.width, c.height);
        const std::string path = scratch.path("out.bmp");
        ASSERT_TRUE(imaging::writeBitmap(img, path).ok());
        const auto f = fixtures::readFile(path);
        // 54 is the 14-byte file header plus the 40-byte information header. The size must be
        // right before the checks below index into the data, hence ASSERT.
        ASSERT_EQ(f.size(), 54 + c.stride * c.height);
        EXPECT_EQ(f[0], 'B');
        EXPECT_EQ(f[1], 'M');
        EXPECT_EQ(le32(&f[2]), f.size()) << "file size field";
        EXPECT_EQ(le32(&f[10]), 54u) << "pixel data offset";
        EXPECT_EQ(le32(&f[14]), 40u) << "information header size";
        EXPECT_EQ(static_cast<int>(le32(&f[18])), c.width);
        EXPECT_EQ(static_cast<int>(le32(&f[22])), c.height) << "positive height: bottom-up";
        EXPECT_EQ(le16(&f[26]), 1);
        EXPECT_EQ(le16(&f[28]), 24);
        EXPECT_EQ(le32(&f[30]), 0u) << "uncompressed";
        EXPECT_EQ(le32(&f[34]), c.stride * c.height);
        for (int y = 0; y < c.height; ++y) {
            // Rows are stored last first: in the picture of 1 x 3, row 0 is the third one stored,
            // at 54 + 4 * 2 = 62.
            const std::uint8_t* stored = &f[54 + c.stride * static_cast<std::size_t>(c.height - 1 - y)];
            EXPECT_TRUE(std::equal(img.row(y), img.row(y) + c.width * 3, stored)) << "row " << y;
            for (std::size_t pad = static_cast<std::size_t>(c.width) * 3; pad < c.stride; ++pad) {
                EXPECT_EQ(stored[pad], 0) << "padding of row " << y;
            }
        }
        // An independent reader agrees.
        EXPECT_EQ(fixtures::compare(fixtures::magickRead(path, scratch), img).max, 0);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        check(c);
    }
}

TEST(BitmapWriter, ReplacesAnExistingFileWholeAndLeavesNoTemporaryFile) {
    fixtures::ScratchDir scratch;
    const std::string path = scratch.path("wallpaper.bmp");
    fixtures::writeFile(path, {'o', 'l', 'd'});
    ASSERT_TRUE(imaging::writeBitmap(numbered(7, 3), path).ok());
    // Seven pixels need 21 bytes, padded to 24; three such rows and the headers make 126 bytes,
    // with nothing of the old content left.
    EXPECT_EQ(fixtures::readFile(path).size(), 54u + 24 * 3);
    // The listing must hold this one name, so a temporary file left in the folder would fail the
    // comparison.
    EXPECT_EQ(fixtures::listDir(scratch.dir()), std::vector<std::string>{"wallpaper.bmp"});
}

TEST(BitmapWriter, FailedWriteKeepsTheOldFileAndRemovesTheTemporaryOne) {
    fixtures::ScratchDir scratch;
    const std::string path = scratch.path("wallpaper.bmp");
    const std::vector<std::uint8_t> old{'o', 'l', 'd'};
    fixtures::writeFile(path, old);
    // A file-size limit makes the kernel refuse the write part way, as a full disk would.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The limit applies to a whole process, so it is set in a child; in the parent it would also
    // hit later tests.
    if (child == 0) {
        // By default SIGXFSZ ends the process. Ignored, it lets the write return an error, which
        // is the path under test.
        std::signal(SIGXFSZ, SIG_IGN);
        // The picture takes 54 + 300 * 100 = 30054 bytes, so a limit of 20000 stops it after part
        // of the data could be written.
        const rlimit limit{20000, 20000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child reports through its exit code, 0 for the expected outcome. _exit skips
        // destructors and exit handlers, so the child does not run the clean-up of the scratch
        // folder that the parent still needs.
        const imaging::Outcome outcome = imaging::writeBitmap(numbered(100, 100), path);
        ::_exit(outcome.code() == imaging::Status::WriteFailed && outcome.message().find(path) != std::string::npos ? 0 : 1);
    }
    int status = 0;
    // The child has to finish before the folder is examined, or the checks below could see a write
    // still in progress.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "have another outcome than WriteFailed naming the file";
    // The old three bytes must be intact, which rules out writing straight into the target.
    EXPECT_EQ(fixtures::readFile(path), old);
    EXPECT_EQ(fixtures::listDir(scratch.dir()), std::vector<std::string>{"wallpaper.bmp"});
}

TEST(BitmapWriter, MissingFolderIsAWriteFailureNamingThePath) {
    // The parent folder does not exist, so no file can be created there, unlike the test above,
    // where writing fails later.
    const std::string path = "/nonexistent-trevanic-folder/wallpaper.bmp";
    const imaging::Outcome outcome = imaging::writeBitmap(numbered(2, 2), path);
    EXPECT_EQ(outcome.code(), imaging::Status::WriteFailed);
    EXPECT_NE(outcome.message().find(path), std::string::npos) << "have \"" << outcome.message() << "\"";
}
