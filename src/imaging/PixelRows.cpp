#include "imaging/PixelRows.h"

#include "imaging/Bytes.h"

namespace imaging {

void rgbToBgr(const std::uint8_t* in, int channels, std::uint8_t* out, std::size_t count, bool premultiplied) {
    if (channels == 4 && !premultiplied) {
        for (std::size_t i = 0; i < count; ++i, in += 4, out += 3) {
            out[0] = overBlack(in[2], in[3]);
            out[1] = overBlack(in[1], in[3]);
            out[2] = overBlack(in[0], in[3]);
        }
        return;
    }
    const auto step = static_cast<std::size_t>(channels);
    for (std::size_t i = 0; i < count; ++i, in += step, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
    }
}

}  // namespace imaging
