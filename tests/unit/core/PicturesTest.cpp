/*
 * Checks what findPictures() makes of the names it is given: the pictures found, the words for the
 * first refusal and the number passed over. Real files are needed, because the name alone does not
 * decide: the content and the type of the file count too. A relative name is looked for in the
 * folder given but comes back relative.
 */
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
        // The same PNG bytes go under each name, so a.jpg is a picture of another kind than its
        // name says.
        for (const char* name : {"sea.png", "holiday/b.PNG", "holiday/a.jpg", "holiday/.hidden.png", "holiday/sub/c.png"})
            writeFile(dir / name, png());
        writeFile(dir / "notes.jpg", "a text file named as a picture");
        writeFile(dir / "holiday/notes.txt", "not a picture");
        writeFile(dir / "readme", "no extension");
        std::filesystem::create_directories(dir / "empty");
        // Opening a FIFO for reading normally waits for a writer, so the file's type has to be
        // checked first or the test would hang.
        ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    }
};

}  // namespace

TEST_F(Pictures, EachNameIsTakenOrRefusedInTheWordsOfTheStatusLine) {
    struct Case {
        const char* name;
        Names names;
        Names pictures;
        std::string refusal;
        int skipped;
    };
    // `skipped` and `refusal` do not follow from each other. The folder "holiday" counts one
    // skipped without a refusal, and "empty" is refused with none skipped. In the last row two
    // names fail, but only the first is put into words.
    const Case cases[] = {
        {"a picture", {dir / "sea.png"}, {dir / "sea.png"}, "", 0},
        {"a picture of another kind than its name says", {dir / "holiday/a.jpg"}, {dir / "holiday/a.jpg"}, "", 0},
        {"text named as a picture", {dir / "notes.jpg"}, {}, engine::status::unknownType(dir / "notes.jpg"), 1},
        {"no extension", {dir / "readme"}, {}, engine::status::unknownType(dir / "readme"), 1},
        {"not there", {dir / "gone.png"}, {}, "File not found : " + dir / "gone.png", 1},
        {"a FIFO under a picture's name", {dir / "pipe.png"}, {}, "Cannot read : " + dir / "pipe.png" +
                                                                         " (not a regular file)", 1},
        {"a folder gives its pictures in name order, not its subfolders' or hidden ones",
         {dir / "holiday/"}, {dir / "holiday/a.jpg", dir / "holiday/b.PNG"}, "", 1},
        {"a folder without pictures", {dir / "empty"}, {}, engine::status::noPictures(dir / "empty"), 0},
        {"the first refusal is said, every picture found",
         {dir / "gone.png", dir / "sea.png", dir / "notes.jpg"}, {dir / "sea.png"},
         "File not found : " + dir / "gone.png", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const core::FoundPictures found = core::findPictures(c.names, dir.path());
        EXPECT_EQ(found.pictures, c.pictures);
        EXPECT_EQ(found.refusal, c.refusal);
        EXPECT_EQ(found.skipped, c.skipped);
    }
}

TEST_F(Pictures, ARelativeNameIsLookedForInTheFolderGivenAndKeptAsItIs) {
    const core::FoundPictures found = core::findPictures({"sea.png", "holiday"}, dir.path());
    EXPECT_EQ(found.pictures, (Names{"sea.png", "holiday/a.jpg", "holiday/b.PNG"}));
    EXPECT_EQ(found.refusal, "");
    // The refusal gives the name as it was passed in, without the folder searched.
    EXPECT_EQ(core::findPictures({"sea.png"}, dir / "empty").refusal, "File not found : sea.png");
}
