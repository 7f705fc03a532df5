/*
 * Judges a picture by its stated width and height alone: first an empty size, then each side, then
 * the area.
 */
#include "imaging/Limits.h"

#include <string>

namespace imaging {

Outcome checkDimensions(std::int64_t width, std::int64_t height, const Limits& limits, const char* format) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    // A zero or negative side counts as Corrupt, not TooLarge, and leaves only positive sides for
    // the tests below.
    if (width <= 0 || height <= 0) {
        return fail(Status::Corrupt, std::string(format) + " image has an empty size (" + size + ")");
    }
    if (width > limits.maxSide || height > limits.maxSide) {
        return fail(Status::TooLarge, "image is " + size + ", larger than the " + std::to_string(limits.maxSide) +
                                          "-pixel limit");
    }
    // Both sides are at most maxSide here, so the product cannot overflow 64 bits.
    if (width * height > limits.maxPixels) {
        // The division drops the fraction: 30000 x 20000 passes the default side limit but is
        // reported as 600 megapixels against 400.
        return fail(Status::TooLarge, "image is " + size + " (" + std::to_string(width * height / 1'000'000) +
                                          " megapixels), larger than the " +
                                          std::to_string(limits.maxPixels / 1'000'000) + "-megapixel limit");
    }
    return {};
}

}  // namespace imaging
