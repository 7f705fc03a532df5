#pragma once
// A look at a HEIF file's item boxes before libheif reads it. libheif 1.15 stops the whole process (an
// assertion) when a derived image (a grid, an identity or an overlay) is made of an item that is not an
// image it knows; such a file is refused here instead, with the words of any damaged file. And
// libheif 1.15 cannot say whether a picture is grey before it decodes it, which its HEVC
// configuration says.

#include "imaging/ByteSource.h"

namespace imaging {

struct HeifItems {
    /// False when the file's derived images name, as their parts, an item that is missing or of a
    /// kind libheif does not decode.
    bool partsAreImages = true;
    /// True when the primary image is HEVC coded without chroma (a grey picture).
    bool primaryIsGrey = false;
};

/// What the item boxes say; a file whose boxes cannot be walked is left for libheif to judge.
HeifItems readHeifItems(ByteSource& source);

}  // namespace imaging
