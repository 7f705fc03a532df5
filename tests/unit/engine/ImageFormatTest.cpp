/*
 * Checks the two steps from a path to a format code: fileExtension cuts the text, then
 * formatCodeForExtension looks it up without regard to case.
 */
#include "engine/ImageFormat.h"

#include <gtest/gtest.h>

using engine::fileExtension;
using engine::formatCodeForExtension;
using enum engine::ImageFormat;

TEST(ImageFormat, ExtensionIsTextAfterLastDotOfWholePath) {
    struct Case {
        const char* path;
        const char* want;
    };
    // The cut knows nothing of folders, so a dot in a folder name yields "pics/sea". The lookup
    // table below shows that this text matches no format, which makes the odd result harmless.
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
    // The whole extension has to match: "jpgx" and "heics" begin with known ones and still give no
    // code.
    const Case cases[] = {
        {"bmp", kBmp}, {"gif", kGif}, {"jpg", kJpeg}, {"JPEG", kJpeg}, {"png", kPng}, {"Ico", kIco},
        {"Tiff", kTiff}, {"tif", kTiff}, {"tga", kTga}, {"PCX", kPcx},
        {"webp", kWebp}, {"WebP", kWebp}, {"avif", kAvif}, {"HEIC", kHeif}, {"heif", kHeif}, {"jxl", kJxl},
        {"pics/sea", std::nullopt}, {"", std::nullopt}, {"jpgx", std::nullopt}, {"heics", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatCodeForExtension(c.ext), c.want) << "extension \"" << c.ext << "\"";
    }
}
