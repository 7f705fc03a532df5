// Which decoder a file gets: the one its first bytes name when they disagree with its extension;
// "corrupt" for content no decoder recognises; clear statuses for files that cannot be read.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Fixtures.h"
#include "engine/ImageFormat.h"
#include "imaging/Decode.h"

using imaging::Status;

// Writes one real format per row, decodes it under another format's code and expects the photo's
// exact pixels. The formats written here are lossless, which is why the allowed difference is 0.
TEST(DecodeDispatch, ContentNamedByItsFirstBytesWinsOverTheExtension) {
    fixtures::ScratchDir scratch;
    const std::string photo = fixtures::reference("photo.ppm");
    const imaging::Image want = fixtures::readPnm(photo);
    struct Case {
        const char* name;
        const char* magickFormat;
        int code;  // what the misleading extension says
    };
    const Case cases[] = {
        {"png saved as .jpg", "PNG24", engine::kJpeg}, {"bmp saved as .png", "BMP3", engine::kPng},
        {"tiff saved as .gif", "TIFF", engine::kGif},  {"png saved as .tga", "PNG24", engine::kTga},
        {"bmp saved as .pcx", "BMP3", engine::kPcx},   {"png saved as .ico", "PNG24", engine::kIco},
    };
    // One row; an ASSERT ends only that row, and the loop goes on to the next.
    const auto check = [&](const Case& c) {
        // The name has no extension, so only the code passed to decodeImage misleads. Rows reuse
        // the same path, each overwriting the file of the one before.
        const std::string file = scratch.path("picture");
        // The format prefix before the output name tells ImageMagick what to write, as the bare
        // name gives it no hint.
        ASSERT_TRUE(fixtures::run(std::string(fixtures::kMagick) + " '" + photo + "' -type TrueColor " + c.magickFormat + ":'" + file + "'"));
        const imaging::DecodeResult r = imaging::decodeImage(file, c.code);
        ASSERT_EQ(r.code(), Status::Ok) << r.message();
        // compare() reports 255 for pictures of different size, so a maximum of 0 also proves the
        // dimensions match.
        EXPECT_EQ(fixtures::compare(r.value(), want).max, 0);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

// Runs plain text through the codes from 0 to kFormatCount - 1, including formats whose files
// carry no signature, and wants a message along with the status.
TEST(DecodeDispatch, UnrecognisedContentIsCorruptForEveryFormat) {
    const std::string text = "This is a shopping list, not a picture.\n";
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    for (int code = 0; code < engine::kFormatCount; ++code) {
        const imaging::DecodeResult r = imaging::decodeImageBytes(bytes, code);
        EXPECT_EQ(r.code(), Status::Corrupt) << "code " << code << ": " << r.message();
        EXPECT_FALSE(r.message().empty());
    }
}

// Each row pairs an unreadable input with its status and with a piece of text that the message
// must contain.
TEST(DecodeDispatch, FilesThatCannotBeReadSayWhy) {
    fixtures::ScratchDir scratch;
    const std::string empty = scratch.path("empty.png");
    fixtures::writeFile(empty, {});
    struct Case {
        const char* name;
        std::string path;
        int code;
        Status want;
        const char* mentions;
    };
    // The last two rows pass a file that exists but is empty, together with a bad code, and want
    // Unsupported rather than Truncated. They therefore also pin the order: the code is judged
    // before the content. kFormatCount itself is the smallest code past the valid range.
    const Case cases[] = {
        {"missing file", scratch.path("gone.jpg"), engine::kJpeg, Status::CannotOpen, "gone.jpg"},
        {"a folder", scratch.dir(), engine::kJpeg, Status::CannotOpen, "not a regular file"},
        {"empty file", empty, engine::kPng, Status::Truncated, "empty"},
        {"format code out of range", empty, engine::kFormatCount, Status::Unsupported, "unknown image format code"},
        {"negative format code", empty, -1, Status::Unsupported, "format code -1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const imaging::DecodeResult r = imaging::decodeImage(c.path, c.code);
        EXPECT_EQ(r.code(), c.want) << r.message();
        EXPECT_NE(r.message().find(c.mentions), std::string::npos) << "have \"" << r.message() << "\"";
    }
}

TEST(DecodeDispatch, EveryStatusHasItsOwnWords) {
    // A set of strings compares the words themselves; insert() returns false in .second when an
    // earlier status already used the same text.
    std::set<std::string> seen;
    // The list is written by hand, so a status added to the enum is tested only once it is added
    // here too.
    for (Status s : {Status::Ok, Status::CannotOpen, Status::Truncated, Status::Corrupt, Status::Unsupported,
                     Status::TooLarge, Status::OutOfMemory, Status::WriteFailed}) {
        EXPECT_TRUE(seen.insert(imaging::toString(s)).second) << imaging::toString(s);
    }
}

// The newer formats are known by their first bytes too: a file decodes the same under a wrong extension.
TEST(DecodeDispatch, NewerFormatsAreKnownByTheirFirstBytes) {
    fixtures::ScratchDir scratch;
    const std::string photo = fixtures::reference("photo.ppm");
    // One lossless PNG is the source for all rows; the last row copies it unchanged to try a PNG
    // under a newer format's code.
    const std::string png = scratch.path("photo.png");
    ASSERT_TRUE(fixtures::run(std::string(fixtures::kMagick) + " '" + photo + "' '" + png + "'"));
    struct Case {
        const char* name;
        const char* command;  // makes {out} from {png}
        int code;             // what the file is
        int claimed;          // what the misleading extension says
    };
    const Case cases[] = {
        {"webp saved as .png", "cwebp -quiet {png} -o {out}", engine::kWebp, engine::kPng},
        {"avif saved as .heic", "avifenc {png} {out}", engine::kAvif, engine::kHeif},
        {"heic saved as .avif", "heif-enc {png} -o {out}", engine::kHeif, engine::kAvif},
        {"jxl codestream saved as .jpg", "cjxl {png} {out}", engine::kJxl, engine::kJpeg},
        {"jxl container saved as .webp", "cjxl --container=1 {png} {out}", engine::kJxl, engine::kWebp},
        {"png saved as .jxl", "cp {png} {out}", engine::kPng, engine::kJxl},
    };
    const auto check = [&](const Case& c) {
        const std::string file = scratch.path("picture");
        // {png} is filled in before {out}. The braces are part of the key, so a plain "png"
        // elsewhere in a command stays as it is.
        const std::string command = fixtures::expand(fixtures::expand(c.command, "{png}", "'" + png + "'"), "{out}", "'" + file + "'");
        ASSERT_TRUE(fixtures::run("(" + command + ") >/dev/null 2>&1"));
        const imaging::DecodeResult r = imaging::decodeImage(file, c.claimed);
        ASSERT_EQ(r.code(), Status::Ok) << r.message();
        // Some of these encoders lose detail, so the yardstick is not the photo but the same file
        // decoded under its true code. Both decodes see the same bytes and must agree exactly.
        const imaging::DecodeResult truth = imaging::decodeImage(file, c.code);
        ASSERT_EQ(truth.code(), Status::Ok) << truth.message();
        EXPECT_EQ(fixtures::compare(r.value(), truth.value()).max, 0);
        // The photo is 29 pixels wide. This ties the result to the source picture, where the
        // comparison above only shows that two decodes agree with each other.
        EXPECT_EQ(r.value().width, 29);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}
