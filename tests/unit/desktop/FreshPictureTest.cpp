/*
 * Publishes a small stand-alone bitmap into a cache folder and checks what ends up there: the
 * names, the links, the access rights and what a clean-up leaves. Each test works in a temporary
 * directory of its own, which the fixture creates beforehand and removes afterwards. Publishing
 * links an existing file under a new name, while reserving creates an empty file to be filled
 * later; both kinds appear in the list of published pictures and are subject to the same removal.
 */
#include "desktop/FreshPicture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>

using namespace desktop;
namespace fs = std::filesystem;

namespace {

class FreshPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in the string itself, so the pattern needs a buffer of its own
        // and holds the real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "trevanic-fresh-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // The space in the folder's name makes each test cover such a path too.
        source_ = root_ + "/program dir/wallpaper.bmp";
        // Has to come before the write: opening a file does not create its folder.
        fs::create_directories(root_ + "/program dir");
        std::ofstream(source_) << "BM-first";
    }
    void TearDown() override { fs::remove_all(root_); }

    // Bare names in a set, because a directory is listed in no particular order.
    std::set<std::string> published(const std::string& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
        return names;
    }

    std::string root_, source_;
};

TEST_F(FreshPictureTest, EachChangeGetsANewNameForTheSameFile) {
    const std::string folder = root_ + "/cache/trevanic";  // made on demand, parents too
    const auto first = publishFreshPicture(source_, folder);
    const auto second = publishFreshPicture(source_, folder);
    ASSERT_TRUE(first.ok()) << first.message();
    ASSERT_TRUE(second.ok()) << second.message();
    // The source did not change between the calls, so the new name comes from the call and not
    // from the content.
    EXPECT_NE(first.value(), second.value());
    EXPECT_EQ(fs::path(first.value()).extension(), ".bmp");
    // A hard link: the same file, not a copy, and wallpaper.bmp is where it was.
    EXPECT_TRUE(fs::equivalent(first.value(), source_));
    EXPECT_TRUE(fs::exists(source_));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the cache folder is private";
}

TEST_F(FreshPictureTest, RewritingTheBitmapLeavesTheShownPictureAlone) {
    const std::string folder = root_ + "/cache";
    const auto shown = publishFreshPicture(source_, folder);
    ASSERT_TRUE(shown.ok()) << shown.message();
    // The program replaces wallpaper.bmp by renaming a new file over it.
    std::ofstream(source_ + ".tmp") << "BM-second";
    // Renaming points the name wallpaper.bmp at a new file and leaves the old one to its other
    // link. Writing into wallpaper.bmp in place would change the published picture as well, since
    // both names share one file.
    fs::rename(source_ + ".tmp", source_);
    std::string text;
    std::getline(std::ifstream(shown.value()), text);
    EXPECT_EQ(text, "BM-first");
}

TEST_F(FreshPictureTest, RemovesOnlyThePicturesNoLongerShown) {
    const std::string folder = root_ + "/cache";
    const auto old1 = publishFreshPicture(source_, folder);
    const auto old2 = publishFreshPicture(source_, folder);
    // Reserved names stand for pictures still to be written; they are listed after the linked ones
    // because they are newer.
    const auto left = reserveFreshName(folder, ".bmp");
    const auto right = reserveFreshName(folder, ".bmp");
    // Lies in the same folder but is not a picture, so it must neither be listed nor removed.
    std::ofstream(folder + "/swaybg.log") << "kept";
    EXPECT_EQ(publishedPictures(folder), (std::vector<std::string>{old1.value(), old2.value(), left.value(), right.value()}))
        << "oldest first";
    // The second argument names the pictures to keep.
    removeOtherPictures(folder, {left.value(), right.value()});
    EXPECT_EQ(published(folder), (std::set<std::string>{fs::path(left.value()).filename().string(),
                                                        fs::path(right.value()).filename().string(), "swaybg.log"}));
    EXPECT_TRUE(fs::exists(source_));
}

// The window hands the bitmap under its pending name: the picture keeps wallpaper.bmp's extension.
TEST_F(FreshPictureTest, APendingBitmapIsPublishedAsABitmap) {
    // The last extension of this name is .trevanic-4242-pending, so copying the source's extension
    // as it stands would not give .bmp.
    const std::string pending = root_ + "/program dir/.wallpaper.bmp.trevanic-4242-pending";
    fs::copy_file(source_, pending);
    const auto published = publishFreshPicture(pending, root_ + "/cache");
    ASSERT_TRUE(published.ok()) << published.message();
    EXPECT_EQ(fs::path(published.value()).extension(), ".bmp");
}

TEST_F(FreshPictureTest, AReservedNameIsNewEmptyAndPrivate) {
    const std::string folder = root_ + "/cache";
    const auto first = reserveFreshName(folder, ".bmp");
    const auto second = reserveFreshName(folder, ".bmp");
    // Both results are checked first, since the lines below read their values.
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_NE(first.value(), second.value());
    EXPECT_EQ(fs::file_size(first.value()), 0u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(fs::path(first.value()).filename().string().rfind("wallpaper-", 0), 0u);
    // Read and write for the owner and nothing else, 0600.
    EXPECT_EQ(fs::status(first.value()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FreshPictureTest, ReportsAFolderThatCannotBeMade) {
    // A regular file where a parent folder is needed makes creating the cache folder fail.
    std::ofstream(root_ + "/occupied") << "a file, not a folder";
    const auto result = publishFreshPicture(source_, root_ + "/occupied/trevanic");
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.message().find(root_ + "/occupied"), std::string::npos) << result.message();
}

}  // namespace
