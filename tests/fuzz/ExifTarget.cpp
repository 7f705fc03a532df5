// Feeds the input to the EXIF reader as a JPEG APP1 payload; any answer but 1 to 8 is a fault.

#include <cstdint>
#include <cstdlib>

#include "imaging/Exif.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int orientation = imaging::exifOrientation({data, size});
    if (orientation < 1 || orientation > 8) std::abort();
    return 0;
}
