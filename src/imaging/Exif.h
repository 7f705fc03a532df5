#pragma once
// The one EXIF field a wallpaper needs: which way up the camera held the picture.

#include <cstdint>
#include <span>

namespace imaging {

/// The Orientation (1 to 8) in the first image directory of a JPEG APP1 payload that starts with
/// "Exif\0\0"; 1 when the payload is something else, lacks the field or is damaged anywhere on the way.
int exifOrientation(std::span<const std::uint8_t> app1);

}  // namespace imaging
