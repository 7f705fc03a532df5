#pragma once
// A whole picture resized as the root back end resizes one: by the imaging kit's row scaler.

#include "desktop/RgbImage.h"
#include "imaging/RowScaler.h"

namespace desktop {

using imaging::RowScaler;

/// `picture` resized to `width` x `height` as RowScaler does it. Throws std::bad_alloc.
RgbImage scalePicture(const BgrView& picture, int width, int height);

}  // namespace desktop
