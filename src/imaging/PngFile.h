#pragma once
// Small PNG files with text: what the thumbnail cache that file managers share is made of.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "imaging/Image.h"
#include "imaging/Status.h"

namespace imaging {

/// A PNG text chunk's keyword and text ("Thumb::URI", "file:///...").
using PngText = std::pair<std::string, std::string>;

/// `image` as the bytes of an 8-bit RGB PNG file holding `text` as tEXt chunks, in that order.
base::Result<std::string, Status> encodePng(const Image& image, const std::vector<PngText>& text);

/// The text chunks of PNG `bytes` (tEXt, zTXt, and iTXt, compressed or not), in file order; those
/// that are damaged are passed over, and reading stops at the first damaged chunk frame.
std::vector<PngText> readPngText(std::span<const std::uint8_t> bytes);

}  // namespace imaging
