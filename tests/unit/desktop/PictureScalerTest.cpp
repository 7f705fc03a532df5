// The root back end's scaler on pictures made to show a bad filter: fine detail reduced
// must average out, as ImageMagick's box filter does, instead of aliasing into moire.

#include "desktop/PictureScaler.h"
#include "desktop/RootPicture.h"
#include "support/TempDir.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <numbers>
#include <stdexcept>
#include <string>

using desktop::BgrView;
using desktop::RgbImage;

namespace {

// A grey picture, one byte per pixel.
struct Grey {
    // Row after row from the top, as whole numbers from 0 to 255 kept in doubles for the
    // arithmetic.
    int width = 0, height = 0;
    std::vector<double> v;
    double at(int x, int y) const { return v[static_cast<std::size_t>(y) * width + x]; }
};

// Rounds each value, so a computed picture has the same whole steps as one that has been through
// bytes and the two can be compared fairly.
Grey makeGrey(int w, int h, const std::function<double(int, int)>& value) {
    Grey g{w, h, std::vector<double>(static_cast<std::size_t>(w) * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) g.v[static_cast<std::size_t>(y) * w + x] = std::round(value(x, y));
    return g;
}

// Rings whose frequency climbs from nothing at the centre to the pixel grid's limit at the corners.
Grey zonePlate(int w, int h) {
    // At distance r the rings repeat r / (2 * corner) times per pixel, which reaches one half, the
    // finest a pixel grid can show, at r = corner.
    const double cx = w / 2.0, cy = h / 2.0, corner = std::hypot(cx, cy);
    return makeGrey(w, h, [=](int x, int y) {
        const double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return 127.5 + 127.5 * std::cos(std::numbers::pi / (2 * corner) * r2);
    });
}

Grey checkerboard(int w, int h) {
    // Black and white alternate at each pixel, so a filter that picks single pixels instead of
    // averaging gives black, white or bands.
    return makeGrey(w, h, [](int x, int y) { return (x + y) % 2 ? 255.0 : 0.0; });
}

std::vector<std::uint8_t> bgrBytes(const Grey& g) {
    std::vector<std::uint8_t> bytes;
    // The same value three times makes blue, green and red equal, so the order of the channels
    // does not matter.
    for (double v : g.v) bytes.insert(bytes.end(), 3, static_cast<std::uint8_t>(v));
    return bytes;
}

Grey fromRgb(const RgbImage& image) {
    // The lowest byte is enough, because grey has the same value in each channel.
    return makeGrey(image.width, image.height, [&](int x, int y) { return image.at(x, y) & 0xFF; });
}

// The definition itself: each output pixel the mean of the source area it covers, partly
// covered pixels counting for the part covered.
Grey areaMean(const Grey& g, int w, int h) {
    // Source pixels per output pixel, fractions included: 750 rows reduced to 188 give about
    // 3.989.
    const double sx = static_cast<double>(g.width) / w, sy = static_cast<double>(g.height) / h;
    // The length of pixel i that lies within a0 to a1, or 0 when they do not meet. At 3.989 rows
    // each, output row 1 covers 3.989 to 7.979, so source row 3 counts for 0.011, rows 4 to 6 in
    // full and row 7 for 0.979.
    auto overlap = [](double a0, double a1, int i) { return std::max(0.0, std::min(a1, i + 1.0) - std::max(a0, double(i))); };
    return makeGrey(w, h, [&](int ox, int oy) {
        const double x0 = ox * sx, x1 = x0 + sx, y0 = oy * sy, y1 = y0 + sy;
        double sum = 0;
        // The limit at the picture's height matters when rounding puts the last area's end
        // slightly past the edge.
        for (int y = static_cast<int>(y0); y < std::min<double>(y1, g.height); ++y)
            for (int x = static_cast<int>(x0); x < std::min<double>(x1, g.width); ++x)
                sum += overlap(x0, x1, x) * overlap(y0, y1, y) * g.at(x, y);
        // The weights add up to the area covered, so dividing by it gives the mean.
        return sum / (sx * sy);
    });
}

// Likeness in decibels, higher being closer; a mean squared error of 1 gives about 48 dB. Both
// pictures must have the same size, as b is read at a's indices.
double psnr(const Grey& a, const Grey& b) {
    double squares = 0;
    for (std::size_t i = 0; i < a.v.size(); ++i) squares += (a.v[i] - b.v[i]) * (a.v[i] - b.v[i]);
    const double mse = squares / static_cast<double>(a.v.size());
    // Equal pictures would divide by zero, so they get a fixed high value.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// ImageMagick's own box-filtered reduction, through its real command.
Grey imageMagickBox(const Grey& g, int w, int h) {
    const testsupport::TempDir folder;
    const std::string in = folder / "in.pgm", out = folder / "out.pgm";
    {
        // The inner block closes the file, so its bytes are on disk before the command reads it.
        std::ofstream file(in, std::ios::binary);
        file << "P5\n" << g.width << " " << g.height << "\n255\n";
        for (double v : g.v) file.put(static_cast<char>(static_cast<std::uint8_t>(v)));
    }
    // The exclamation mark forces the exact size; without it ImageMagick would keep the
    // proportions and could return another one.
    const std::string command = "convert-im6.q16 " + in + " -filter box -resize " + std::to_string(w) + "x" +
                                std::to_string(h) + "! " + out;
    const int status = std::system(command.c_str());
    std::ifstream file(out, std::ios::binary);
    std::string magic;
    int have_w = 0, have_h = 0, max = 0;
    file >> magic >> have_w >> have_h >> max;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more could
    // swallow pixels that happen to have the value of a blank.
    file.get();
    const std::string pixels((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A command that failed or wrote something else stops the test here, so a broken result is
    // never taken for ImageMagick's quality.
    if (status != 0 || magic != "P5" || have_w != w || have_h != h || pixels.size() != static_cast<std::size_t>(w) * h)
        throw std::runtime_error("ImageMagick did not resize: " + command);
    // char may be signed, so without the cast a grey of 200 could come back as -56.
    return makeGrey(w, h, [&](int x, int y) { return static_cast<std::uint8_t>(pixels[static_cast<std::size_t>(y) * w + x]); });
}

Grey scaled(const Grey& g, int w, int h) {
    // Kept in a variable because the view holds a bare pointer to these bytes, which have to last
    // through the scaling.
    const std::vector<std::uint8_t> bytes = bgrBytes(g);
    return fromRgb(desktop::scalePicture(BgrView{g.width, g.height, bytes.data(), static_cast<std::size_t>(g.width) * 3}, w, h));
}

struct Reduction {
    const char* name;
    // The function that draws the source; its address also lets a test pick the cases with one
    // pattern.
    Grey (*picture)(int, int);
    int fromW, fromH, toW, toH;
};

// Whole and fractional factors: 1120 x 840 divides by 4 and 7 exactly, 1000 x 750 by neither.
const Reduction kReductions[] = {
    {"zone plate, 4 x", zonePlate, 1120, 840, 280, 210},
    {"zone plate, about 7 x", zonePlate, 1000, 750, 143, 107},
    {"checkerboard, about 4 x", checkerboard, 1000, 750, 250, 188},
    {"checkerboard, 7 x", checkerboard, 1120, 840, 160, 120},
};

TEST(PictureScaler, ReducesFineDetailAsWellAsImageMagicksBoxFilter) {
    for (const auto& c : kReductions) {
        SCOPED_TRACE(c.name);
        const Grey source = c.picture(c.fromW, c.fromH);
        // Both results are measured against the exact area mean and not against each other, so a
        // difference from ImageMagick is no fault where ours is closer.
        const Grey truth = areaMean(source, c.toW, c.toH);
        const double ours = psnr(scaled(source, c.toW, c.toH), truth);
        const double theirs = psnr(imageMagickBox(source, c.toW, c.toH), truth);
        // One decibel of allowance lets the mean squared error be about 26 percent above
        // ImageMagick's.
        EXPECT_GE(ours, theirs - 1.0) << "have " << ours << " dB, want at least " << theirs - 1.0
                                      << " (ImageMagick's box filter: " << theirs << " dB)";
    }
}

TEST(PictureScaler, OnePixelCheckerboardBecomesFlatGrey) {
    for (const auto& c : kReductions) {
        if (c.picture != checkerboard) continue;
        SCOPED_TRACE(c.name);
        const Grey result = scaled(checkerboard(c.fromW, c.fromH), c.toW, c.toH);
        const auto [low, high] = std::minmax_element(result.v.begin(), result.v.end());
        // Even an exact mean is not quite 127.5: a 7 x 7 block holds 24 or 25 white pixels out of
        // 49, which gives about 124.9 or 130.1. The limits of 124 and 131 leave room for that and
        // for rounding.
        EXPECT_GE(*low, 124.0) << "have " << *low << ", want a flat grey of about 127.5";
        EXPECT_LE(*high, 131.0) << "have " << *high << ", want a flat grey of about 127.5";
    }
}

// The bitmap hands its rows over bottom row first: the picture drawn must not depend on it.
TEST(PictureScaler, RowsFromTheBottomUpDrawTheSamePicture) {
    struct Case {
        const char* name;
        int toW, toH;
    };
    // The last two cases shrink one direction while they enlarge the other, so the two directions
    // are also tested apart.
    const Case cases[] = {
        {"reduced", 97, 61}, {"enlarged", 531, 377}, {"wider and shorter", 400, 50}, {"narrower and taller", 40, 300}};
    const Grey source = zonePlate(200, 150);
    const std::vector<std::uint8_t> bytes = bgrBytes(source);
    const std::size_t stride = static_cast<std::size_t>(source.width) * 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RgbImage topDown = desktop::scalePicture(BgrView{source.width, source.height, bytes.data(), stride}, c.toW, c.toH);
        desktop::RootRenderer renderer(c.toW, c.toH, {}, engine::Placement::Stretched, source.width, source.height, true);
        // Each row is fed with its number from the top, so the renderer can place it although the
        // rows arrive in reverse.
        for (int y = source.height - 1; y >= 0; --y) renderer.feed(y, bytes.data() + stride * static_cast<std::size_t>(y));
        // Taken after the last row has been fed, when the picture is complete.
        const RgbImage bottomUp = renderer.take();
        int worst = 0;
        for (int y = 0; y < c.toH; ++y)
            for (int x = 0; x < c.toW; ++x)
                worst = std::max(worst, std::abs(static_cast<int>(topDown.at(x, y) & 0xFF) - static_cast<int>(bottomUp.at(x, y) & 0xFF)));
        // Adding up the same rows in another order can round differently, so a step of 1 is
        // allowed; a misplaced row would differ by far more.
        EXPECT_LE(worst, 1) << "have a difference of " << worst << ", want at most 1 (rounding)";
    }
}

}  // namespace
