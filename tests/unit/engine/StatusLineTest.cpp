#include "engine/StatusLine.h"

#include <gtest/gtest.h>

namespace status = engine::status;

TEST(StatusLine, TraditionalLinesStandAsTheyAre) {
    EXPECT_EQ(status::success("/pics/sea.jpg"), "Wallpaper succesfuly : /pics/sea.jpg");
    EXPECT_EQ(status::fileNotFound("/pics/sea.jpg"), "File not found : /pics/sea.jpg");
}

TEST(StatusLine, FailuresNameThePathAndTheReason) {
    const std::string line = status::notConverted("/pics/big.png", "image is 70000 x 70000, larger than the 65535-pixel limit");
    EXPECT_EQ(line, "Wallpaper not changed, image not converted : /pics/big.png "
                    "(image is 70000 x 70000, larger than the 65535-pixel limit)");
    EXPECT_NE(status::notShown("/p.gif", "widgets are locked").find("/p.gif (widgets are locked)"), std::string::npos);
    EXPECT_EQ(status::unknownType("/my.pics/sea").rfind("Unknown image type : /my.pics/sea (", 0), 0u);
}
