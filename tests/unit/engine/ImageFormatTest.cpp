#include "engine/ImageFormat.h"

#include <gtest/gtest.h>

using engine::fileExtension;
using engine::formatCodeForExtension;

TEST(ImageFormat, ExtensionIsTextAfterLastDotOfWholePath) {
    struct Case {
        const char* path;
        const char* want;
    };
    const Case cases[] = {
        {"/home/me/Sea.JPG", "JPG"},
        {"/home/me/archive.tar.gz", "gz"},
        {"/home/me/my.pics/sea", "pics/sea"},  // the only dot lies in a folder name
        {"/home/me/noext", ""},
        {"/home/me/trailing.", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileExtension(c.path), c.want) << "path " << c.path;
    }
}

TEST(ImageFormat, CodeComesFromExtensionIgnoringCase) {
    struct Case {
        const char* ext;
        std::optional<int> want;
    };
    const Case cases[] = {
        {"bmp", 0}, {"gif", 1}, {"jpg", 2}, {"JPEG", 2}, {"png", 3}, {"Ico", 4},
        {"Tiff", 5}, {"tif", 5}, {"tga", 6}, {"PCX", 7},
        {"pics/sea", std::nullopt}, {"", std::nullopt}, {"jpgx", std::nullopt}, {"webp", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatCodeForExtension(c.ext), c.want) << "extension \"" << c.ext << "\"";
    }
}
