#pragma once
// A look at a HEIF file's item boxes before libheif reads it. libheif 1.15 stops the whole process (an
// assertion) when a derived image (a grid, an identity or an overlay) is made of an item that is not an
// image it knows; such a file is refused here instead, with the words of any damaged file.

#include "imaging/ByteSource.h"

namespace imaging {

/// False when the file's derived images name, as their parts, an item that is missing or of a kind
/// libheif does not decode. A file whose boxes cannot be walked is left for libheif to judge.
bool heifPartsAreImages(ByteSource& source);

}  // namespace imaging
