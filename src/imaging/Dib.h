#pragma once
// The device-independent bitmap inside BMP files and icons: its header, palette and pixel rows.

#include <array>
#include <cstdint>
#include <vector>

#include "imaging/ByteSource.h"
#include "imaging/Limits.h"
#include "imaging/RowSink.h"

namespace imaging {

struct DibInfo {
    int width = 0;
    int height = 0;  // rows of colour pixels: half the stored height for an icon
    bool topDown = false;
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha; used for 16 and 32 bits
    std::vector<std::uint8_t> palette;     // blue, green, red per entry
    std::uint64_t pixelOffset = 0;         // where the rows start in the source

    /// Bytes in one stored row, padded to 4.
    std::uint64_t stride() const { return ((static_cast<std::uint64_t>(width) * bitsPerPixel + 31) / 32) * 4; }
};

inline constexpr std::uint32_t kDibRgb = 0, kDibRle8 = 1, kDibRle4 = 2, kDibBitfields = 3, kDibAlphaBitfields = 6;

/// Reads the header at `headerStart` and the palette after it. An icon stores twice its height
/// (colour rows, then the transparency mask); its rows follow the palette. A file gives
/// `pixelOffset`, which is used unless it lies inside the headers.
Outcome readDibInfo(ByteSource& source, std::uint64_t headerStart, bool icon, std::uint64_t pixelOffset,
                    const Limits& limits, DibInfo& info);

/// Decodes the rows that `info` describes into `sink`, which has not begun yet.
Outcome decodeDibPixels(ByteSource& source, const DibInfo& info, RowSink& sink);

}  // namespace imaging
