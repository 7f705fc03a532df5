#pragma once
// Bounds checked before anything is allocated for an image.

#include <cstddef>
#include <cstdint>

#include "imaging/Status.h"

namespace imaging {

struct Limits {
    std::int64_t maxSide = 65535;
    std::int64_t maxPixels = 400'000'000;
    int maxJpegScans = 500;                          // real progressive files use about ten
    std::size_t maxChunkBytes = 8u << 20;            // one PNG ancillary chunk
    std::size_t maxLibraryAlloc = std::size_t{1} << 30;  // one allocation inside libtiff or libjpeg
    // A picture stored on its side is held whole to be turned: 3 bytes a pixel. The default takes a
    // photo of about 350 megapixels; 8K takes 95 MiB.
    std::size_t maxTurnedBytes = std::size_t{1} << 30;
};

/// Ok when a `width` x `height` image fits the limits; `format` names the file kind in the message.
Outcome checkDimensions(std::int64_t width, std::int64_t height, const Limits& limits, const char* format);

}  // namespace imaging
