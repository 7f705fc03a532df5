/*
 * Checks the sentences shown to the user about pictures and lists. Each function builds one line
 * from a path, a reason or a count, and the lines refusing a file type share one closing list of
 * readable formats.
 */
#include "engine/StatusLine.h"

#include <gtest/gtest.h>

namespace status = engine::status;

// The text is compared whole, so any change of wording, spelling or spacing fails here.
TEST(StatusLine, TraditionalLinesStandAsTheyAre) {
    EXPECT_EQ(status::success("/pics/sea.jpg"), "Wallpaper succesfuly : /pics/sea.jpg");
    EXPECT_EQ(status::fileNotFound("/pics/sea.jpg"), "File not found : /pics/sea.jpg");
}

TEST(StatusLine, FailuresNameThePathAndTheReason) {
    const std::string line = status::notConverted("/pics/big.png", "image is 70000 x 70000, larger than the 65535-pixel limit");
    EXPECT_EQ(line, "Wallpaper not changed, image not converted : /pics/big.png "
                    "(image is 70000 x 70000, larger than the 65535-pixel limit)");
    // Only the path and the reason in brackets are required here; the words before them are free
    // to change.
    EXPECT_NE(status::notShown("/p.gif", "widgets are locked").find("/p.gif (widgets are locked)"), std::string::npos);
    // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
    // rest of the line open.
    EXPECT_EQ(status::unknownType("/my.pics/sea").rfind("Unknown image type : /my.pics/sea (", 0), 0u);
}

// The same ending is expected in five kinds of message, so a change to the formats listed must be
// made in this string as well.
TEST(StatusLine, ARefusedFileIsToldWhatTheProgramReadsFromTheFormatTable) {
    const std::string reads =
        " (Trevanic reads JPEG, BMP, GIF, PNG, ICO, TIFF, TGA, PCX, WebP, AVIF, HEIC/HEIF and JPEG XL files)";
    EXPECT_EQ(status::unknownType("/p/notes.txt"), "Unknown image type : /p/notes.txt" + reads);
    EXPECT_EQ(status::filesSkipped(1, "dropped"), "Unknown image type : 1 dropped file skipped" + reads);
    EXPECT_EQ(status::filesSkipped(3, "picked"), "Unknown image type : 3 picked files skipped" + reads);
    EXPECT_EQ(status::noPictures("/p/empty"), "No pictures in : /p/empty" + reads);
    EXPECT_EQ(status::unreadableReason(status::Unreadable::UnknownType), "Unknown image type" + reads);
}

// One takes the singular, and zero takes the plural like two. Without a second count the part
// about skipped files is left out.
TEST(StatusLine, AddSaysHowManyPicturesAndHowManyOtherFiles) {
    EXPECT_EQ(status::added(1), "1 picture added to the image list");
    EXPECT_EQ(status::added(2, 1), "2 pictures added to the image list, 1 other file skipped");
    EXPECT_EQ(status::added(0, 3), "0 pictures added to the image list, 3 other files skipped");
    EXPECT_EQ(status::cannotRead("/p/pipe.png", "not a regular file"), "Cannot read : /p/pipe.png (not a regular file)");
}
