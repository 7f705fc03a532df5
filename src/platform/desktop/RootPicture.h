#pragma once
// The picture the bare X root window shows, rendered to the screen's size.

#include "engine/Placement.h"

#include <QImage>

namespace platform::desktop {

/// `picture` centred (cropped when larger than the screen, black around it when
/// smaller), tiled from the top-left corner, or stretched to `width` x `height`.
QImage renderRootPicture(const QImage& picture, int width, int height, engine::Placement placement);

}  // namespace platform::desktop
