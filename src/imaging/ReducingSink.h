#pragma once
// A row sink that keeps a small copy of the picture: each row is area-averaged into a picture
// that fits a square as it arrives, so that no more than a row of the whole is ever held.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/Image.h"
#include "imaging/RowScaler.h"
#include "imaging/RowSink.h"

namespace imaging {

/// The size a `width` x `height` picture takes within a `side` x `side` square, its shape kept;
/// never larger than it is.
struct Fitted {
    int width = 0, height = 0;
};
Fitted fitWithin(int width, int height, int side);

class ReducingSink final : public RowSink {
public:
    /// Keeps the picture within `side` x `side`; once `stop` is set (from any thread) the next row
    /// is refused with Status::Stopped.
    explicit ReducingSink(int side, const std::atomic<bool>* stop = nullptr);
    ~ReducingSink() override;

    Outcome begin(int width, int height) override;
    std::uint8_t* row(int y) override;
    Outcome finish() override;
    Outcome error() const override { return error_; }
    int reducesTo() const override { return side_; }
    void pictureSize(int width, int height) override;

    /// The small picture, once finished.
    Image take() { return std::move(small_); }
    /// The size of the whole picture, upright.
    int pictureWidth() const { return pictureWidth_; }
    int pictureHeight() const { return pictureHeight_; }

private:
    /// Hands the rows before stored row `upTo` (in the order they come) to the scaler.
    void pushUpTo(int upTo);

    int side_;
    const std::atomic<bool>* stop_;
    int pictureWidth_ = 0, pictureHeight_ = 0;
    int width_ = 0, height_ = 0;
    bool bottomUp_ = false;
    int pending_ = -1;  // the row waiting in row_, counted in the order rows come
    int pushed_ = 0;
    std::vector<std::uint8_t> row_;
    std::vector<std::uint8_t> black_;
    std::vector<std::uint32_t> reduced_;  // 0x00RRGGBB, rows in the order they come
    std::unique_ptr<RowScaler> scaler_;
    Image small_;
    Outcome error_;
};

}  // namespace imaging
