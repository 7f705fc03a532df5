/*
 * Sits between a decoder and its target and puts the rows upright. A mirrored row waits in a
 * one-row buffer until the next row is asked for, while a picture stored on its side gathers in
 * full. Both depend on finish() after the last row: without it the target misses the last mirrored
 * row, or the whole turned picture.
 */
#include "imaging/Orientation.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace imaging {

OrientedSink::OrientedSink(RowSink& target, int orientation, std::size_t maxTurnedBytes)
    : target_(target), orientation_(orientation >= 1 && orientation <= 8 ? orientation : 1), maxTurnedBytes_(maxTurnedBytes) {}

Outcome OrientedSink::begin(int width, int height) {
    width_ = width;
    height_ = height;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    if (swapsSides(orientation_)) {
        // The one picture-sized buffer; the decoder checked that width * height fits the pixel limits.
        const std::size_t bytes = rowBytes * static_cast<std::size_t>(height);
        if (bytes > maxTurnedBytes_) {
            // The need is rounded up to a whole MiB, so one byte over a 1024 MiB limit reads as
            // 1025 and not as 1024.
            return fail(Status::TooLarge, "image is " + std::to_string(width) + " x " + std::to_string(height) +
                                              ", stored on its side: turning it upright needs " + std::to_string((bytes + (1u << 20) - 1) >> 20) +
                                              " MiB, more than the " + std::to_string(maxTurnedBytes_ >> 20) + " MiB limit");
        }
        buffer_.assign(bytes, 0);
        return {};
    }
    if (mirrors()) buffer_.assign(rowBytes, 0);
    return target_.begin(width, height);
}

bool OrientedSink::flushMirrored() {
    if (pending_ < 0) return true;
    std::uint8_t* out = target_.row(flips() ? height_ - 1 - pending_ : pending_);
    if (!out) return false;
    const std::uint8_t* in = buffer_.data();
    // Whole pixels change places, so the order of the three channels holds: in a row 4 pixels
    // wide, pixel 0 lands at byte 9.
    for (int x = 0; x < width_; ++x) std::memcpy(out + 3 * (width_ - 1 - x), in + 3 * x, 3);
    pending_ = -1;
    return true;
}

std::uint8_t* OrientedSink::row(int y) {
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 3;
    if (swapsSides(orientation_)) return buffer_.data() + static_cast<std::size_t>(y) * rowBytes;
    if (!mirrors()) return target_.row(height_ - 1 - y);  // orientation 4: rows only change ends
    // The decoder has filled buffer_ since the last call, so that row must go out before the
    // buffer is handed over again.
    if (!flushMirrored()) return nullptr;
    // Pixels the decoder leaves unwritten come out black instead of repeating the row before.
    std::fill(buffer_.begin(), buffer_.end(), 0);
    pending_ = y;
    return buffer_.data();
}

// Upright row `y` of the turned picture, which is height_ pixels wide.
void OrientedSink::turnedRow(int y, std::uint8_t* out) const {
    const std::size_t stride = static_cast<std::size_t>(width_) * 3;
    // The stored column that becomes this row, and whether the row runs up the stored picture.
    const int column = orientation_ == 5 || orientation_ == 6 ? y : width_ - 1 - y;
    // With orientation 6, a stored picture 2 wide and 3 high gives an upright row 0 from column 0,
    // read from stored rows 2, 1, 0.
    const bool upwards = orientation_ == 6 || orientation_ == 7;
    const std::uint8_t* in = buffer_.data() + static_cast<std::size_t>(column) * 3;
    for (int x = 0; x < height_; ++x) {
        const int storedRow = upwards ? height_ - 1 - x : x;
        std::memcpy(out + 3 * x, in + static_cast<std::size_t>(storedRow) * stride, 3);
    }
}

Outcome OrientedSink::finish() {
    if (!swapsSides(orientation_)) return flushMirrored() ? Outcome{} : error();
    // begin() held back the target's own begin() for these orientations; it comes here, with the
    // sides exchanged.
    if (Outcome began = target_.begin(height_, width_); !began.ok()) return began;
    for (int y = 0; y < width_; ++y) {
        std::uint8_t* out = target_.row(y);
        if (!out) return target_.error();
        turnedRow(y, out);
    }
    return {};
}

}  // namespace imaging
