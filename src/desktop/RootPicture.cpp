/*
 * Draws a picture row by row into a root-sized pixel buffer, once for each visible monitor. The
 * constructor clips the monitors to the root, works out where the picture falls on each and joins
 * the row ranges they show; feed then hands one source row to every monitor, where it is copied,
 * tiled or scaled. Rows must arrive in the announced order, because the scalers take them as a
 * sequence without row numbers. take moves the buffer out, so it comes last.
 */
#include "desktop/RootPicture.h"

#include <algorithm>

namespace desktop {
namespace {

void toRgb(const std::uint8_t* bgr, int count, std::uint32_t* out) {
    for (int x = 0; x < count; ++x, bgr += 3)
        out[x] = std::uint32_t{bgr[2]} << 16 | std::uint32_t{bgr[1]} << 8 | bgr[0];
}

// A monitor partly off the root is drawn in the part that is on it.
ScreenRect clipped(ScreenRect r, int width, int height) {
    // The far edges are taken before x and y move: x -100 with width 300 on a root 1000 wide
    // becomes x 0, width 200. A monitor wholly outside gets a size of 0.
    const int x1 = std::min(width, r.x + r.width), y1 = std::min(height, r.y + r.height);
    r.x = std::max(0, r.x);
    r.y = std::max(0, r.y);
    r.width = std::max(0, x1 - r.x);
    r.height = std::max(0, y1 - r.y);
    return r;
}

}  // namespace

struct RootRenderer::Monitor {
    ScreenRect rect;
    int left = 0, top = 0;  // where the picture's top-left corner lies when centred
    std::unique_ptr<RowScaler> scaler;
};

// Defined here because destroying monitors_ needs the complete Monitor, which the header only
// declares.
RootRenderer::~RootRenderer() = default;

RootRenderer::RootRenderer(int width, int height, const std::vector<ScreenRect>& monitors,
                           engine::Placement placement, int pictureWidth, int pictureHeight, bool bottomUp,
                           std::uint32_t background)
    : screen_{width, height, PixelVector(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))},
      placement_(placement),
      pictureWidth_(pictureWidth),
      pictureHeight_(pictureHeight),
      firstShown_(pictureHeight) {
    // The pixels start black; only another colour costs a pass over them.
    if (background != 0) std::fill(screen_.pixels.begin(), screen_.pixels.end(), background);
    std::vector<ScreenRect> rects = monitors.empty() ? std::vector<ScreenRect>{{0, 0, width, height}} : monitors;
    for (const ScreenRect& r : rects) {
        Monitor m;
        m.rect = clipped(r, width, height);
        if (m.rect.width <= 0 || m.rect.height <= 0) continue;
        // Integer halves; a picture larger than the monitor gets negative offsets and is cropped evenly.
        m.left = m.rect.x + (m.rect.width - pictureWidth) / 2;
        m.top = m.rect.y + (m.rect.height - pictureHeight) / 2;
        int first = 0, end = pictureHeight;
        if (placement == engine::Placement::Centered) {
            // A picture 100 rows high on a monitor 40 high at y 0 has top -30, so first is 30 and
            // end is 70.
            first = std::max(0, m.rect.y - m.top);
            end = std::min(pictureHeight, m.rect.y + m.rect.height - m.top);
        } else if (placement == engine::Placement::Tiled) {
            end = std::min(pictureHeight, m.rect.height);
        } else {
            const ScreenRect at = m.rect;
            // The scaler writes straight into screen_. Bottom-up input makes its row 0 the lowest
            // one, so on a monitor 40 high it lands on row 39.
            m.scaler = std::make_unique<RowScaler>(pictureWidth, pictureHeight, at.width, at.height, [this, at, bottomUp](int row) {
                return screen_.row(at.y + (bottomUp ? at.height - 1 - row : row)) + at.x;
            });
        }
        firstShown_ = std::min(firstShown_, first);
        endShown_ = std::max(endShown_, end);
        monitors_.push_back(std::move(m));
    }
    // When no monitor is visible both ends become 0, so a feeding loop runs zero times.
    if (endShown_ <= firstShown_) firstShown_ = endShown_ = 0;
}

void RootRenderer::feed(int y, const std::uint8_t* bgr) {
    for (const Monitor& m : monitors_) {
        switch (placement_) {
            case engine::Placement::Centered: feedCentred(m, y, bgr); break;
            case engine::Placement::Tiled: feedTiled(m, y, bgr); break;
            case engine::Placement::Stretched: m.scaler->push(bgr); break;
        }
    }
}

void RootRenderer::feedCentred(const Monitor& m, int y, const std::uint8_t* bgr) {
    const int row = m.top + y;
    // The rows fed cover the range joined over all monitors, so one that another monitor needs may
    // fall outside this one.
    if (row < m.rect.y || row >= m.rect.y + m.rect.height) return;
    const int x0 = std::max(m.rect.x, m.left), x1 = std::min(m.rect.x + m.rect.width, m.left + pictureWidth_);
    // With left -30 and the monitor at x 0, x0 is 0 and the copy starts 30 pixels, or 90 bytes,
    // into the row.
    if (x0 < x1) toRgb(bgr + static_cast<std::size_t>(x0 - m.left) * 3, x1 - x0, screen_.row(row) + x0);
}

// The row is drawn once into the first tile, then copied across and down.
void RootRenderer::feedTiled(const Monitor& m, int y, const std::uint8_t* bgr) {
    if (y >= m.rect.height) return;
    std::uint32_t* first = screen_.row(m.rect.y + y) + m.rect.x;
    toRgb(bgr, std::min(pictureWidth_, m.rect.width), first);
    for (int x = pictureWidth_; x < m.rect.width; x += pictureWidth_)
        std::copy(first, first + std::min(pictureWidth_, m.rect.width - x), first + x);
    for (int down = y + pictureHeight_; down < m.rect.height; down += pictureHeight_)
        std::copy(first, first + m.rect.width, screen_.row(m.rect.y + down) + m.rect.x);
}

RgbImage renderRootPicture(const BgrView& picture, int width, int height, const std::vector<ScreenRect>& monitors,
                           engine::Placement placement, std::uint32_t background) {
    RootRenderer renderer(width, height, monitors, placement, picture.width, picture.height, false, background);
    for (int y = renderer.firstRowShown(); y < renderer.endRowShown(); ++y) renderer.feed(y, picture.row(y));
    return renderer.take();
}

}  // namespace desktop
