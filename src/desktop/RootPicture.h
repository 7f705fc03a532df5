#pragma once
// The picture the bare X root window shows, rendered to the screen's size.

#include "desktop/RgbImage.h"
#include "engine/Placement.h"

namespace desktop {

/// `picture` centred (cropped when larger than the screen, black around it when
/// smaller), tiled from the top-left corner, or stretched to `width` x `height` with
/// bilinear filtering. Empty when there is no memory for it.
RgbImage renderRootPicture(const RgbImage& picture, int width, int height, engine::Placement placement);

}  // namespace desktop
