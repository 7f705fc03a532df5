/*
 * Shrinks a picture to fit a square while a decoder delivers its rows. begin sizes the buffers and
 * creates the scaler, row lends out a single shared row buffer, and finish unpacks the reduced
 * pixels into the small image. As the decoder fills a buffer only after row returns, that row is
 * scaled on the next row call or in finish.
 */
#include "imaging/ReducingSink.h"

#include <algorithm>
#include <cmath>

namespace imaging {

Fitted fitWithin(int width, int height, int side) {
    if (width <= side && height <= side) return {width, height};
    const double scale = static_cast<double>(side) / std::max(width, height);
    // 400 x 300 within 128 scales by 0.32 to 128 x 96. The lower bound keeps a very thin picture,
    // such as 1000 x 1, at least one pixel thick.
    return {std::clamp(static_cast<int>(std::lround(width * scale)), 1, side),
            std::clamp(static_cast<int>(std::lround(height * scale)), 1, side)};
}

ReducingSink::ReducingSink(int side, const std::atomic<bool>* stop) : side_(std::max(1, side)), stop_(stop) {}

ReducingSink::~ReducingSink() = default;

void ReducingSink::pictureSize(int width, int height) {
    pictureWidth_ = width;
    pictureHeight_ = height;
}

Outcome ReducingSink::begin(int width, int height) {
    width_ = width;
    height_ = height;
    if (pictureWidth_ == 0) pictureSize(width, height);
    // The shape is the whole picture's: rows a decoder reduced were rounded up.
    Fitted to = fitWithin(pictureWidth_, pictureHeight_, side_);
    // Never more than the rows supply, so the scaler does not have to enlarge.
    to.width = std::min(to.width, width);
    to.height = std::min(to.height, height);
    small_ = Image{to.width, to.height, {}};
    reduced_.assign(static_cast<std::size_t>(to.width) * static_cast<std::size_t>(to.height), 0);
    row_.assign(static_cast<std::size_t>(width) * 3, 0);
    black_.assign(row_.size(), 0);
    scaler_ = std::make_unique<RowScaler>(width, height, to.width, to.height, [this](int r) {
        return reduced_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(small_.width);
    });
    return {};
}

std::uint8_t* ReducingSink::row(int y) {
    if (stop_ && stop_->load(std::memory_order_relaxed)) {
        error_ = fail(Status::Stopped, "stopped before the image was read");
        return nullptr;
    }
    // The first row asked for settles the direction: with 10 rows, starting at 9 means bottom-up,
    // and 9 becomes stored row 0.
    if (pending_ < 0 && pushed_ == 0) bottomUp_ = height_ > 1 && y == height_ - 1;
    const int at = bottomUp_ ? height_ - 1 - y : y;
    // Must come before the buffer is cleared, since it still holds the previous row.
    pushUpTo(at);
    pending_ = at;
    std::fill(row_.begin(), row_.end(), 0);
    return row_.data();
}

// Rows a decoder never delivered stay black, as RowSink promises.
void ReducingSink::pushUpTo(int upTo) {
    while (pushed_ < upTo && pushed_ < height_) {
        // With row 2 pending and row 5 asked for, row 2 comes from the buffer and rows 3 and 4 are
        // black.
        scaler_->push(pushed_ == pending_ ? row_.data() : black_.data());
        ++pushed_;
    }
}

Outcome ReducingSink::finish() {
    // Nothing to do if begin never ran or finish already has.
    if (!scaler_) return {};
    pushUpTo(height_);
    small_.bgr.resize(reduced_.size() * 3);
    for (std::size_t i = 0; i < reduced_.size(); ++i) {
        // Rows that came bottom-up are put back the right way up.
        const std::size_t r = i / static_cast<std::size_t>(small_.width), x = i % static_cast<std::size_t>(small_.width);
        const std::size_t to = (bottomUp_ ? static_cast<std::size_t>(small_.height) - 1 - r : r) * static_cast<std::size_t>(small_.width) + x;
        const std::uint32_t p = reduced_[i];
        small_.bgr[to * 3] = static_cast<std::uint8_t>(p);
        small_.bgr[to * 3 + 1] = static_cast<std::uint8_t>(p >> 8);
        small_.bgr[to * 3 + 2] = static_cast<std::uint8_t>(p >> 16);
    }
    reduced_ = {};
    scaler_.reset();
    return {};
}

}  // namespace imaging
