#include "core/Pictures.h"

#include "engine/StatusLine.h"
#include "imaging/PngFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using testsupport::TempDir;
using testsupport::writeFile;
using Names = std::vector<std::string>;

namespace {


std::string png() {
    const imaging::Image image{2, 2, std::vector<std::uint8_t>(12, 90)};
    return imaging::encodePng(image, {}).value();
}

class Pictures : public testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        std::filesystem::create_directories(dir / "holiday/sub");
        std::filesystem::create_directories(dir / "lines");
        for (const char* name : {"sea.png", "holiday/b.PNG", "holiday/a.jpg", "holiday/.hidden.png", "holiday/sub/c.png",
                                 "two\nlines.png", "cr\r.png", "\xff\xfe.png", "lines/one.png", "lines/t\nwo.png"})
            writeFile(dir / name, png());
        writeFile(dir / "notes.jpg", "a text file named as a picture");
        writeFile(dir / "holiday/notes.txt", "not a picture");
        writeFile(dir / "readme", "no extension");
        std::filesystem::create_directories(dir / "empty");
        ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    }
};

}  // namespace

TEST_F(Pictures, EachNameIsTakenOrRefusedInTheWordsOfTheStatusLine) {
    struct Case {
        const char* name;
        Names names;
        Names pictures;
        Names refusals;
        int skipped;
    };
    const Case cases[] = {
        {"a picture", {dir / "sea.png"}, {dir / "sea.png"}, {}, 0},
        {"a picture of another kind than its name says", {dir / "holiday/a.jpg"}, {dir / "holiday/a.jpg"}, {}, 0},
        {"text named as a picture", {dir / "notes.jpg"}, {}, {engine::status::unknownType(dir / "notes.jpg")}, 1},
        {"no extension", {dir / "readme"}, {}, {engine::status::unknownType(dir / "readme")}, 1},
        {"not there", {dir / "gone.png"}, {}, {"File not found : " + dir / "gone.png"}, 1},
        {"a FIFO under a picture's name", {dir / "pipe.png"}, {}, {"Cannot read : " + dir / "pipe.png" +
                                                                          " (not a regular file)"}, 1},
        {"a folder gives its pictures in name order, not its subfolders' or hidden ones",
         {dir / "holiday/"}, {dir / "holiday/a.jpg", dir / "holiday/b.PNG"}, {}, 1},
        {"a folder without pictures", {dir / "empty"}, {}, {engine::status::noPictures(dir / "empty")}, 0},
        {"each refusal is said, every picture found",
         {dir / "gone.png", dir / "sea.png", dir / "notes.jpg"}, {dir / "sea.png"},
         {"File not found : " + dir / "gone.png", engine::status::unknownType(dir / "notes.jpg")}, 2},
        {"a picture whose name breaks the line, which the list cannot hold", {dir / "two\nlines.png"}, {},
         {"Line break in the name : " + dir / "two\\nlines.png" + " (the image list keeps one name a line)"}, 1},
        {"a carriage return breaks the line as well", {dir / "cr\r.png"}, {},
         {"Line break in the name : " + dir / "cr\\r.png" + " (the image list keeps one name a line)"}, 1},
        {"a folder's picture whose name breaks the line is passed over", {dir / "lines"}, {dir / "lines/one.png"}, {},
         1},
        {"a name that is not UTF-8", {dir / "\xff\xfe.png"}, {dir / "\xff\xfe.png"}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const core::FoundPictures found = core::findPictures(c.names, dir.path());
        EXPECT_EQ(found.pictures, c.pictures);
        EXPECT_EQ(found.refusals, c.refusals);
        EXPECT_EQ(found.skipped, c.skipped);
    }
}

TEST_F(Pictures, ARelativeNameIsLookedForInTheFolderGivenAndKeptAsItIs) {
    const core::FoundPictures found = core::findPictures({"sea.png", "holiday"}, dir.path());
    EXPECT_EQ(found.pictures, (Names{"sea.png", "holiday/a.jpg", "holiday/b.PNG"}));
    EXPECT_EQ(found.refusals, Names{});
    EXPECT_EQ(core::findPictures({"sea.png"}, dir / "empty").refusals, Names{"File not found : sea.png"});
}
