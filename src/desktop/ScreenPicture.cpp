/*
 * Draws pictures at the screen's size and saves pieces of the result as bitmaps. drawScreenPicture
 * streams the rows of a file that BitmapRows calls streamable and otherwise decodes the picture
 * whole; both ways end in a RootRenderer. drawScreenPictures calls it once when one picture serves
 * the screen, or once for each monitor and puts the parts together. spannedScreen turns a monitor
 * layout into a screen size with shifted rectangles, and writeScreenBitmap saves one rectangle of
 * a drawn screen. Running out of memory for the screen's pixels comes back as a failure with a
 * message, not as an exception.
 */
#include "desktop/ScreenPicture.h"

#include "desktop/BitmapRows.h"
#include "imaging/BitmapFile.h"
#include "imaging/Decode.h"

#include <algorithm>
#include <climits>
#include <new>

namespace desktop {
namespace {

base::Failure<int> outOfMemory() { return base::fail("Not enough memory to draw the picture at the screen's size"); }

base::Result<RgbImage> drawFromRows(const BitmapRows& rows, int width, int height,
                                    const std::vector<ScreenRect>& monitors, engine::Placement placement,
                                    std::uint32_t background) {
    try {
        // The `true` announces the rows bottom row first, the order in which read has to deliver
        // them.
        RootRenderer renderer(width, height, monitors, placement, rows.width(), rows.height(), true, background);
        const base::Status read = rows.read(renderer.firstRowShown(), renderer.endRowShown(),
                                            [&renderer](int y, const std::uint8_t* bgr) { renderer.feed(y, bgr); });
        if (!read.ok()) return read.failure();
        return renderer.take();
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}

base::Result<RgbImage> drawDecoded(const std::string& path, int width, int height,
                                   const std::vector<ScreenRect>& monitors, engine::Placement placement,
                                   std::uint32_t background) {
    const imaging::DecodeResult decoded = imaging::decodeImage(path, 0);
    if (!decoded.ok()) return base::fail("The picture " + path + " cannot be shown: " + decoded.message());
    const imaging::Image& image = decoded.value();
    // The view borrows the decoded pixels, packed without padding at 3 bytes each, so `decoded`
    // must outlive the drawing.
    const BgrView view{image.width, image.height, image.bgr.data(), static_cast<std::size_t>(image.width) * 3};
    try {
        return renderRootPicture(view, width, height, monitors, placement, background);
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}

// The kit's messages name the file and what failed ("cannot write /path: No space left on device").
base::Failure<int> notWritten(const imaging::Outcome& outcome) {
    return base::fail("The wallpaper could not be saved at the screen's size: " + outcome.message());
}

}  // namespace

base::Result<RgbImage> drawScreenPicture(const std::string& path, int width, int height,
                                         const std::vector<ScreenRect>& monitors, engine::Placement placement,
                                         std::uint32_t background) {
    base::Result<BitmapRows> rows = BitmapRows::open(path);
    if (!rows.ok()) return rows.failure();
    if (rows->streamable()) return drawFromRows(rows.value(), width, height, monitors, placement, background);
    return drawDecoded(path, width, height, monitors, placement, background);
}

base::Result<RgbImage> drawScreenPictures(const std::vector<std::string>& paths, int width, int height,
                                          const std::vector<ScreenRect>& monitors, engine::Placement placement,
                                          std::uint32_t background) {
    if (paths.empty()) return base::fail("No picture to draw");
    const bool onePicture = std::all_of(paths.begin(), paths.end(), [&](const std::string& p) { return p == paths[0]; });
    // Two paths for three monitors cannot be paired off, so the first picture is drawn on all
    // three.
    if (onePicture || paths.size() != monitors.size())
        return drawScreenPicture(paths[0], width, height, monitors, placement, background);
    RgbImage screen;
    try {
        screen.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background);
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
    screen.width = width;
    screen.height = height;
    // Each monitor's picture is drawn at the monitor's size, then laid in its place, clipped to the screen.
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const ScreenRect& m = monitors[i];
        // The empty monitor list makes the part one whole monitor, even where it hangs off the
        // screen. A centred picture is thus centred on the full monitor, whereas RootRenderer
        // centres on the visible part.
        base::Result<RgbImage> part = drawScreenPicture(paths[i], m.width, m.height, {}, placement, background);
        if (!part.ok()) return part.failure();
        // On a screen 1000 wide, a monitor at x -100 and 300 wide fills columns 0 to 199 from the
        // part's column 100 on.
        const int left = std::max(0, m.x), right = std::min(width, m.x + m.width);
        const int top = std::max(0, m.y), bottom = std::min(height, m.y + m.height);
        // The test of left against right keeps a monitor beside the screen from asking for a pixel
        // outside its part.
        for (int y = top; y < bottom && left < right; ++y)
            std::copy_n(&part->at(left - m.x, y - m.y), right - left, screen.row(y) + left);
    }
    return screen;
}

SpannedScreen spannedScreen(const std::vector<ScreenRect>& monitors) {
    // Without a monitor the extreme starting values below would survive, and right - left would
    // overflow.
    if (monitors.empty()) return {};
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const ScreenRect& m : monitors) {
        left = std::min(left, m.x);
        top = std::min(top, m.y);
        right = std::max(right, m.x + m.width);
        bottom = std::max(bottom, m.y + m.height);
    }
    // Monitors at x -1920 (1920 wide) and 0 (2560 wide) give a width of 4480 and move to 0 and
    // 1920.
    SpannedScreen spanned{right - left, bottom - top, monitors};
    for (ScreenRect& m : spanned.monitors) {
        m.x -= left;
        m.y -= top;
    }
    return spanned;
}

// `piece` must lie wholly inside `image`, since its pixels are found by position alone.
base::Status writeScreenBitmap(const RgbImage& image, const ScreenRect& piece, const std::string& path) {
    imaging::BitmapFileSink sink(path);
    if (imaging::Outcome begun = sink.begin(piece.width, piece.height); !begun.ok()) return notWritten(begun);
    for (int y = 0; y < piece.height; ++y) {
        std::uint8_t* out = sink.row(y);
        if (!out) return notWritten(sink.error());
        const std::uint32_t* in = &image.at(piece.x, piece.y + y);
        for (int x = 0; x < piece.width; ++x, out += 3) {
            // The low byte is blue: 0x00112233 is written as the bytes 33, 22, 11 in hexadecimal.
            out[0] = static_cast<std::uint8_t>(in[x]);
            out[1] = static_cast<std::uint8_t>(in[x] >> 8);
            out[2] = static_cast<std::uint8_t>(in[x] >> 16);
        }
    }
    if (imaging::Outcome finished = sink.finish(); !finished.ok()) return notWritten(finished);
    return {};
}

}  // namespace desktop
