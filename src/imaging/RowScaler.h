#pragma once
// Resizing a picture one source row at a time: area averaging where it shrinks (each
// screen pixel the mean of the source pixels it covers), bilinear where it grows.
// Rows may arrive bottom-up, as a bitmap file holds them, so memory stays at a few rows.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace imaging {

/// The source pixels one output pixel (or row) is made of, along one axis.
struct AxisTaps {
    int total = 1;                       // the weights of every output sum to this
    std::vector<int> first;              // per output: first source index
    std::vector<int> count;              // per output: how many source indices
    std::vector<std::size_t> offset;     // per output: where its weights start in `weights`
    std::vector<std::uint32_t> weights;  // per tap
};

/// Taps from `from` source pixels to `to` output pixels: area coverage when `from` >= `to`
/// (exact, in units of 1/`to` of a pixel), bilinear between pixel centres otherwise.
AxisTaps axisTaps(int from, int to);

class RowScaler {
public:
    /// Where output row `row` (counted in the order the rows are pushed) is written, `width` pixels.
    using RowTarget = std::function<std::uint32_t*(int row)>;

    /// Throws std::bad_alloc when its few rows do not fit.
    RowScaler(int fromWidth, int fromHeight, int toWidth, int toHeight, RowTarget target);

    /// The next source row, `fromWidth` pixels blue-green-red; all `fromHeight` rows are pushed in turn.
    void push(const std::uint8_t* bgr);

private:
    void pushShrinking(const std::uint8_t* bgr);
    void pushGrowing(const std::uint8_t* bgr);
    void emitAccumulated(int row);
    void resampleRow(const std::uint8_t* bgr, std::uint32_t* out) const;

    AxisTaps xTaps_, yTaps_;
    int toWidth_;
    bool shrinking_;
    RowTarget target_;
    int pushed_ = 0;
    int nextOut_ = 0;
    double scale_;                             // 1 / (xTaps_.total * yTaps_.total)
    std::vector<std::uint32_t> accumulated_;   // shrinking: weighted sum of source rows, per channel
    std::vector<std::uint32_t> previous_, current_;  // growing: the last two rows, resampled across
};

}  // namespace imaging
