#pragma once
// Where a decoder puts its rows: an image in memory, or straight into a bitmap file.

#include <cstdint>

#include "imaging/Status.h"

namespace imaging {

class RowSink {
public:
    virtual ~RowSink() = default;

    /// Called once, after the decoder checked the size against its limits.
    virtual Outcome begin(int width, int height) = 0;

    /// A buffer of width * 3 bytes (blue, green, red) for row `y`, 0 being the top row,
    /// handed out black. It stays valid until the next call. Rows come in order, either top-down or bottom-up;
    /// a row never delivered stays black. Null when the sink failed: see error().
    virtual std::uint8_t* row(int y) = 0;

    virtual Outcome finish() = 0;

    /// Why row() returned null.
    virtual Outcome error() const = 0;

    /// The longer side the sink reduces the picture to, 0 when it keeps every pixel. A decoder that
    /// can decode a smaller picture for less (JPEG's DCT scaling) may hand one whose longer side is
    /// still at least this, once it has told pictureSize() the size of the whole.
    virtual int reducesTo() const { return 0; }
    /// The picture's own size, upright, when the rows handed are of a reduced one.
    virtual void pictureSize(int /*width*/, int /*height*/) {}
};

}  // namespace imaging
