// Pictures decoded small, for thumbnails: JPEG at the smallest DCT scale that still covers the
// square asked for, every format averaged down a row at a time, rows in either order.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "engine/ImageFormat.h"
#include "imaging/ByteSource.h"
#include "imaging/Decode.h"
#include "imaging/Decoders.h"

using Bytes = std::vector<std::uint8_t>;

namespace {

/// Asks for a picture that covers `side` and records what the decoder hands.
class RecordingSink final : public imaging::RowSink {
public:
    // `side` is what reducesTo() reports, so the decoder learns the wanted square from the sink
    // and not from a parameter.
    explicit RecordingSink(int side) : side_(side) {}
    imaging::Outcome begin(int width, int height) override {
        // Only the size is kept. The one row buffer holds three bytes per pixel, as many as a
        // decoder writes for a row.
        began = {width, height};
        row_.assign(static_cast<std::size_t>(width) * 3, 0);
        return {};
    }
    // The same buffer serves for every row number, so each row overwrites the last and the order
    // of rows doesn't matter here. The sink can check sizes, not pixels.
    std::uint8_t* row(int) override { return row_.data(); }
    imaging::Outcome finish() override { return {}; }
    imaging::Outcome error() const override { return {}; }
    int reducesTo() const override { return side_; }
    void pictureSize(int width, int height) override { picture = {width, height}; }

    // Both pairs start as {0, 0}, so a decoder that never calls begin() or pictureSize() fails the
    // comparison.
    std::pair<int, int> began, picture;

private:
    int side_;
    Bytes row_;
};

// Checks with EXPECT_TRUE because gtest's ASSERT macros need a function that returns void. The
// path comes back even when the command failed.
std::string magickJpeg(const fixtures::ScratchDir& scratch, const std::string& name, int width, int height) {
    const std::string path = scratch.path(name);
    EXPECT_TRUE(fixtures::run(std::string(fixtures::kMagick) + " -size " + std::to_string(width) + "x" +
                              std::to_string(height) + " gradient:'#f03010'-'#1040d0' -quality 90 '" + path + "'"));
    return path;
}

}  // namespace

TEST(ReducedDecode, JpegIsDecodedAtTheSmallestDctScaleThatCoversTheSquare) {
    fixtures::ScratchDir scratch;
    const Bytes twelveMegapixels = fixtures::readFile(magickJpeg(scratch, "12mp.jpg", 4000, 3000));
    const Bytes small = fixtures::readFile(magickJpeg(scratch, "small.jpg", 1000, 800));
    // The same JPEG data with Exif orientation 6, a quarter turn, so the upright width and height
    // are the stored ones swapped.
    const Bytes onItsSide = fixtures::withApp1(twelveMegapixels, fixtures::exifPayload(false, {fixtures::exifOrientationField(6)}));
    struct Case {
        const char* name;
        const Bytes* jpeg;
        int side;
        std::pair<int, int> began, picture;
    };
    // The scale goes in eighths. 4000x3000 at 1/8 is 500x375, which still covers 256. For
    // 1000x800, 2/8 would give 250x200, too small both ways, so 3/8 gives 375x300. A square of
    // 2000 can't be covered, and the picture comes at full size.
    const Case cases[] = {
        {"12 megapixels at 1/8", &twelveMegapixels, 256, {500, 375}, {4000, 3000}},
        {"3/8 still covers 256", &small, 256, {375, 300}, {1000, 800}},
        {"a square larger than the picture: whole", &small, 2000, {1000, 800}, {1000, 800}},
        {"on its side: the upright size", &onItsSide, 256, {375, 500}, {3000, 4000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        imaging::MemorySource source(*c.jpeg);
        RecordingSink sink(c.side);
        const imaging::Outcome decoded = imaging::decodeJpeg(source, sink, {});
        ASSERT_TRUE(decoded.ok()) << decoded.message();
        EXPECT_EQ(sink.began, c.began) << "the rows handed";
        EXPECT_EQ(sink.picture, c.picture) << "the whole picture's size";
    }

    // The small picture is the whole one averaged down, as ImageMagick's box filter averages it.
    const imaging::ReducedResult reduced = imaging::decodeReduced(scratch.path("12mp.jpg"), engine::kJpeg, 256);
    ASSERT_TRUE(reduced.ok()) << reduced.message();
    // The longer side becomes 256 and the other keeps the proportion: 3000 * 256 / 4000 = 192.
    EXPECT_EQ(reduced->image.width, 256);
    EXPECT_EQ(reduced->image.height, 192);
    // Outside `image`, width and height stay those of the whole picture.
    EXPECT_EQ(reduced->width, 4000);
    EXPECT_EQ(reduced->height, 3000);
    EXPECT_EQ(reduced->formatCode, engine::kJpeg);
    // The "!" makes ImageMagick take 256x192 exactly, whatever the proportions.
    ASSERT_TRUE(fixtures::run(std::string(fixtures::kMagick) + " '" + scratch.path("12mp.jpg") +
                              "' -filter box -resize 256x192! -depth 8 '" + scratch.path("want.ppm") + "'"));
    const fixtures::Difference d = fixtures::compare(reduced->image, fixtures::readPnm(scratch.path("want.ppm")));
    // DCT scaling followed by averaging rounds differently from one box filter over the full
    // picture, so a small mean difference is allowed.
    EXPECT_LE(d.mean, 2.0) << "have mean difference " << d.mean;
}

TEST(ReducedDecode, RowsFromTheBottomUpGiveTheSamePictureAsRowsFromTheTop) {
    fixtures::ScratchDir scratch;
    const std::string photo = fixtures::reference("photo.ppm");
    const std::string bmp = scratch.path("photo.bmp"), png = scratch.path("photo.png");
    // BMP and PNG both keep the photo's pixels exactly, so a difference between the two results
    // can only come from decoding or reducing.
    ASSERT_TRUE(fixtures::run(std::string(fixtures::kMagick) + " '" + photo + "' BMP3:'" + bmp + "'"));
    ASSERT_TRUE(fixtures::run(std::string(fixtures::kMagick) + " '" + photo + "' '" + png + "'"));
    const imaging::ReducedResult fromBmp = imaging::decodeReduced(bmp, engine::kBmp, 10);
    const imaging::ReducedResult fromPng = imaging::decodeReduced(png, engine::kPng, 10);
    ASSERT_TRUE(fromBmp.ok()) << fromBmp.message();
    ASSERT_TRUE(fromPng.ok()) << fromPng.message();
    EXPECT_EQ(fromPng->image.width, 10);
    EXPECT_EQ(fromPng->image.height, 7);
    // Equality is exact: the averaging has to give the same bytes whichever end the rows start
    // from.
    EXPECT_EQ(fromBmp->image.bgr, fromPng->image.bgr) << "the bitmap's rows come bottom row first";
    // Reduced to its own size, the picture is the picture.
    const imaging::ReducedResult whole = imaging::decodeReduced(bmp, engine::kBmp, 100);
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(fixtures::compare(whole->image, fixtures::readPnm(photo)).max, 0);
}

TEST(ReducedDecode, StopsWhenAsked) {
    fixtures::ScratchDir scratch;
    const std::string png = scratch.path("photo.png");
    ASSERT_TRUE(fixtures::run(std::string(fixtures::kMagick) + " '" + fixtures::reference("photo.ppm") + "' '" + png + "'"));
    // Set before the call, so the result doesn't depend on timing.
    const std::atomic<bool> stop{true};
    const imaging::ReducedResult reduced = imaging::decodeReduced(png, engine::kPng, 10, {}, &stop);
    EXPECT_EQ(reduced.code(), imaging::Status::Stopped);
}
