/*
 * Holds a picture in one zero-filled buffer sized by begin, which must run before row hands out
 * pointers into it.
 */
#include "imaging/ImageSink.h"

namespace imaging {

Outcome ImageSink::begin(int width, int height) {
    image_.width = width;
    image_.height = height;
    image_.bgr.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
    return {};
}

std::uint8_t* ImageSink::row(int y) {
    return image_.bgr.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image_.width) * 3;
}

}  // namespace imaging
