#include "imaging/RowScaler.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace imaging {
namespace {

constexpr int kBilinearOne = 256;

void addTap(AxisTaps& taps, int first, std::initializer_list<std::uint32_t> weights) {
    taps.first.push_back(first);
    taps.count.push_back(static_cast<int>(weights.size()));
    taps.offset.push_back(taps.weights.size());
    taps.weights.insert(taps.weights.end(), weights);
}

// Output pixel o spans [o * from, (o + 1) * from) and source pixel i spans [i * to, (i + 1) * to),
// both in units of 1/to of a source pixel; each weight is the length the two share. Dividing both
// by their common factor keeps the weights small (all 1 for a whole-number reduction).
AxisTaps coverageTaps(int from, int to) {
    const int common = std::gcd(from, to);
    const std::int64_t f = from / common, t = to / common;
    AxisTaps taps;
    taps.total = static_cast<int>(f);
    for (std::int64_t o = 0; o < to; ++o) {
        const std::int64_t begin = o * f, end = begin + f;
        const auto first = static_cast<int>(begin / t), last = static_cast<int>((end - 1) / t);
        taps.first.push_back(first);
        taps.count.push_back(last - first + 1);
        taps.offset.push_back(taps.weights.size());
        for (std::int64_t i = first; i <= last; ++i)
            taps.weights.push_back(static_cast<std::uint32_t>(std::min(end, (i + 1) * t) - std::max(begin, i * t)));
    }
    return taps;
}

// Each output pixel's centre mapped into the source, between the two nearest source centres.
AxisTaps bilinearTaps(int from, int to) {
    AxisTaps taps;
    taps.total = kBilinearOne;
    const double scale = static_cast<double>(from) / to;
    for (int o = 0; o < to; ++o) {
        const double f = std::clamp((o + 0.5) * scale - 0.5, 0.0, from - 1.0);
        const int i = static_cast<int>(f);
        const auto w = static_cast<std::uint32_t>(std::lround((f - i) * kBilinearOne));
        if (w == 0 || i + 1 >= from) addTap(taps, i, {kBilinearOne});
        else if (w == kBilinearOne) addTap(taps, i + 1, {kBilinearOne});
        else addTap(taps, i, {kBilinearOne - w, w});
    }
    return taps;
}

// One output pixel of a row of sums. `Sum` is 32 bits wide when the weights allow, which is
// nearly always and about twice as quick.
template <typename Sum>
void weightedRow(const AxisTaps& taps, const std::uint32_t* sums, double scale, std::uint32_t* out) {
    const int width = static_cast<int>(taps.first.size());
    for (int o = 0; o < width; ++o) {
        const std::uint32_t* w = &taps.weights[taps.offset[o]];
        const std::uint32_t* p = sums + static_cast<std::size_t>(taps.first[o]) * 3;
        Sum b = 0, g = 0, r = 0;
        for (int t = 0; t < taps.count[o]; ++t, p += 3) {
            b += Sum{w[t]} * p[0];
            g += Sum{w[t]} * p[1];
            r += Sum{w[t]} * p[2];
        }
        auto channel = [scale](Sum sum) { return static_cast<std::uint32_t>(static_cast<double>(sum) * scale + 0.5); };
        out[o] = channel(r) << 16 | channel(g) << 8 | channel(b);
    }
}

// The hot loop of a reduction: every source byte passes here once. The first row of an
// output row sets the sums, which spares clearing them.
void accumulate(std::uint32_t* sum, const std::uint8_t* row, std::size_t n, std::uint32_t weight, bool first) {
    if (first) {
        for (std::size_t k = 0; k < n; ++k) sum[k] = weight * row[k];
    } else if (weight == 1) {
        for (std::size_t k = 0; k < n; ++k) sum[k] += row[k];
    } else {
        for (std::size_t k = 0; k < n; ++k) sum[k] += weight * row[k];
    }
}

}  // namespace

AxisTaps axisTaps(int from, int to) { return from >= to ? coverageTaps(from, to) : bilinearTaps(from, to); }

RowScaler::RowScaler(int fromWidth, int fromHeight, int toWidth, int toHeight, RowTarget target)
    : xTaps_(axisTaps(fromWidth, toWidth)),
      yTaps_(axisTaps(fromHeight, toHeight)),
      toWidth_(toWidth),
      shrinking_(fromHeight >= toHeight),
      target_(std::move(target)),
      scale_(1.0 / (static_cast<double>(xTaps_.total) * yTaps_.total)) {
    if (shrinking_) {
        accumulated_.resize(static_cast<std::size_t>(fromWidth) * 3);
    } else {
        previous_.assign(static_cast<std::size_t>(toWidth) * 3, 0);
        current_.assign(static_cast<std::size_t>(toWidth) * 3, 0);
    }
}

void RowScaler::push(const std::uint8_t* bgr) {
    if (shrinking_) pushShrinking(bgr);
    else pushGrowing(bgr);
    ++pushed_;
}

// A source row adds to the output row it lies in, and to the next one too when it straddles the seam.
void RowScaler::pushShrinking(const std::uint8_t* bgr) {
    const int rows = static_cast<int>(yTaps_.first.size());
    while (nextOut_ < rows) {
        const int first = yTaps_.first[nextOut_];
        const int last = first + yTaps_.count[nextOut_] - 1;
        if (pushed_ < first) return;
        const std::uint32_t weight = yTaps_.weights[yTaps_.offset[nextOut_] + static_cast<std::size_t>(pushed_ - first)];
        accumulate(accumulated_.data(), bgr, accumulated_.size(), weight, pushed_ == first);
        if (pushed_ < last) return;
        emitAccumulated(nextOut_++);
    }
}

void RowScaler::emitAccumulated(int row) {
    const std::uint64_t largest = std::uint64_t(xTaps_.total) * std::uint64_t(yTaps_.total) * 255;
    if (largest <= UINT32_MAX) weightedRow<std::uint32_t>(xTaps_, accumulated_.data(), scale_, target_(row));
    else weightedRow<std::uint64_t>(xTaps_, accumulated_.data(), scale_, target_(row));
}

void RowScaler::resampleRow(const std::uint8_t* bgr, std::uint32_t* out) const {
    for (int x = 0; x < toWidth_; ++x, out += 3) {
        const std::uint32_t* w = &xTaps_.weights[xTaps_.offset[x]];
        const std::uint8_t* p = bgr + static_cast<std::size_t>(xTaps_.first[x]) * 3;
        out[0] = out[1] = out[2] = 0;
        for (int t = 0; t < xTaps_.count[x]; ++t, p += 3)
            for (int c = 0; c < 3; ++c) out[c] += w[t] * p[c];
    }
}

// Each output row blends the one or two resampled source rows around its centre.
void RowScaler::pushGrowing(const std::uint8_t* bgr) {
    std::swap(previous_, current_);
    resampleRow(bgr, current_.data());
    const int rows = static_cast<int>(yTaps_.first.size());
    for (; nextOut_ < rows; ++nextOut_) {
        const int first = yTaps_.first[nextOut_];
        if (first + yTaps_.count[nextOut_] - 1 > pushed_) return;
        const std::uint32_t* w = &yTaps_.weights[yTaps_.offset[nextOut_]];
        const bool two = yTaps_.count[nextOut_] == 2;
        const std::uint32_t* a = two ? previous_.data() : current_.data();
        const std::uint32_t wa = w[0], wb = two ? w[1] : 0;
        std::uint32_t* out = target_(nextOut_);
        for (int x = 0; x < toWidth_; ++x) {
            std::uint32_t pixel = 0;
            for (int c = 0; c < 3; ++c) {
                const std::size_t k = static_cast<std::size_t>(x) * 3 + static_cast<std::size_t>(c);
                const std::uint64_t sum = std::uint64_t{wa} * a[k] + std::uint64_t{wb} * current_[k];
                pixel |= static_cast<std::uint32_t>(static_cast<double>(sum) * scale_ + 0.5) << (8 * c);
            }
            out[x] = pixel;
        }
    }
}

}  // namespace imaging
