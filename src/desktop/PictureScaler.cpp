/*
 * Pushes a picture's rows top-down through a RowScaler whose output callback points straight into
 * the result's rows, so the scaled pixels need no copying afterwards.
 */
#include "desktop/PictureScaler.h"

namespace desktop {

RgbImage scalePicture(const BgrView& picture, int width, int height) {
    RgbImage result{width, height, PixelVector(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
    RowScaler scaler(picture.width, picture.height, width, height, [&result](int row) { return result.row(row); });
    for (int y = 0; y < picture.height; ++y) scaler.push(picture.row(y));
    return result;
}

}  // namespace desktop
