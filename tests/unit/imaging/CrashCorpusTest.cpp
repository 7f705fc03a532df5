// Every file that ever broke a decoder, named for its defect, and the status it must give now.
// The corpus only grows: a file without a row here fails the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "Fixtures.h"
#include "engine/ImageFormat.h"
#include "imaging/Decode.h"

using imaging::Status;

namespace {

struct Case {
    const char* file;
    int code;  // -1: the convert target's input, whose first byte is the code
    Status want;
};

const Case kCases[] = {
    {"bmp_zero_channel_mask.bmp", engine::kBmp, Status::Ok},
    {"convert_bmp_zero_channel_mask.bin", -1, Status::Ok},
    {"ico_bitfields_zero_mask.ico", engine::kIco, Status::Ok},
    // A 9 x 7 picture whose grid claims 26980 x 25966: libheif assembled it for 20 s before the limit was its own too.
    {"heif_grid_beyond_the_pixel_limit.heic", engine::kHeif, Status::TooLarge},
    // An identity image made of an item of an unknown kind: libheif 1.15 stops the process on an assertion.
    {"heif_identity_of_an_unknown_item.heic", engine::kHeif, Status::Corrupt},
    // An AV1 item without data: refused, but libheif 1.15 leaks the 40 bytes it made for the data.
    {"heif_av1_item_without_data.heic", engine::kHeif, Status::Corrupt},
    // An ICC profile whose colour space is FF FF FF FF: Little CMS hands it back as its enum unchecked.
    {"jpeg_icc_colour_space_of_four_ff_bytes.jpg", engine::kJpeg, Status::Corrupt},
};

}  // namespace

TEST(CrashCorpus, EveryFileGivesItsStatus) {
    const std::string dir = TREVANIC_CRASH_CORPUS;
    std::vector<std::string> files = fixtures::listDir(dir);
    std::sort(files.begin(), files.end());
    // One file; an ASSERT ends only that file's checks, and the loop goes on to the next.
    const auto check = [&](const std::string& name) {
        const auto c = std::find_if(std::begin(kCases), std::end(kCases), [&](const Case& k) { return name == k.file; });
        ASSERT_NE(c, std::end(kCases)) << "no expected status for " << name;
        std::vector<std::uint8_t> bytes = fixtures::readFile(dir + "/" + name);
        int code = c->code;
        if (code < 0) {
            ASSERT_FALSE(bytes.empty());
            code = bytes[0] % engine::kFormatCount;
            bytes.erase(bytes.begin());
        }
        const imaging::DecodeResult r = imaging::decodeImageBytes(bytes, code);
        EXPECT_EQ(r.code(), c->want) << "have \"" << imaging::toString(r.code()) << "\": " << r.message();
    };
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        check(name);
    }
    EXPECT_EQ(files.size(), std::size(kCases)) << "a row names a file that is not in the corpus";
}
