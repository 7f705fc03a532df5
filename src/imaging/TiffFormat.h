#pragma once
// What the samples of a TIFF image mean, read from its fields, for the layouts TiffRows converts.

#include <tiffio.h>

#include "imaging/TiffRows.h"

namespace imaging {

/// True when the first image's samples are of a kind convertTiffRow handles, whatever their storage
/// (strips or tiles, interleaved or in planes); fills `format`. A JPEG-compressed YCbCr image is set to
/// come out of libtiff as RGB. False sends the image to libtiff's RGBA reader.
bool readTiffRowFormat(TIFF* tif, TiffRowFormat& format);

}  // namespace imaging
