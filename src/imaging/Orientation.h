#pragma once
// Turning a picture upright as it is decoded, by the orientation number EXIF and TIFF share:
// 1 upright, 2 mirrored, 3 upside down, 4 flipped, 5 to 8 the same four on their side.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/Limits.h"
#include "imaging/RowSink.h"

namespace imaging {

/// True for the orientations whose stored rows are the picture's columns.
inline bool swapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

/// Stands between a decoder and `target`, which receives the upright picture. Orientations 2 to 4
/// stream: each stored row is one upright row, mirrored or put at the other end. Orientations 5 to 8
/// keep the stored picture in memory, at most `maxTurnedBytes` of it, and hand it on, turned, in finish().
/// Values outside 1 to 8 count as 1.
class OrientedSink final : public RowSink {
public:
    OrientedSink(RowSink& target, int orientation, std::size_t maxTurnedBytes);

    Outcome begin(int width, int height) override;
    std::uint8_t* row(int y) override;
    /// Hands the last rows to the target; finishing the target stays with its owner.
    Outcome finish() override;
    Outcome error() const override { return target_.error(); }

private:
    bool mirrors() const { return orientation_ == 2 || orientation_ == 3; }
    bool flips() const { return orientation_ == 3 || orientation_ == 4; }
    bool flushMirrored();
    void turnedRow(int y, std::uint8_t* out) const;

    RowSink& target_;
    int orientation_;
    std::size_t maxTurnedBytes_;
    int width_ = 0;
    int height_ = 0;
    int pending_ = -1;  // the stored row waiting in buffer_ to be mirrored, -1 for none
    std::vector<std::uint8_t> buffer_;  // one row when mirroring, the whole picture when turning
};

/// Decodes through `decode(sink)` into `target`, turned upright by `orientation` within `limits`.
template <typename Decode>
Outcome decodeUpright(RowSink& target, int orientation, const Limits& limits, Decode&& decode) {
    if (orientation < 2 || orientation > 8) return decode(target);
    OrientedSink oriented(target, orientation, limits.maxTurnedBytes);
    if (Outcome decoded = decode(oriented); !decoded.ok()) return decoded;
    return oriented.finish();
}

}  // namespace imaging
