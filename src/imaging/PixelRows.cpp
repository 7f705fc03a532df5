/*
 * Turns colour and grey samples into 8-bit blue-green-red rows. The colour converters work on a
 * run of pixels at a time; emitGrey drives a whole grey picture, asking the sink for each row and
 * letting greyRowToBgr fill it.
 */
#include "imaging/PixelRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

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
    // Premultiplied RGBA comes this way too: a step of 4 passes over the alpha without using it.
    const auto step = static_cast<std::size_t>(channels);
    for (std::size_t i = 0; i < count; ++i, in += step, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
    }
}

void rgba16ToBgr(const std::uint16_t* in, std::uint8_t* out, std::size_t count) {
    constexpr std::uint64_t kScale = 65535ull * 65535ull;  // colour times alpha, both 16 bits
    for (std::size_t i = 0; i < count; ++i, in += 4, out += 3) {
        const std::uint64_t a = in[3];
        // Adding half the divisor rounds to nearest: colour 32768 at full alpha is about 127.502
        // and gives 128. The product can pass 2^39, hence the 64-bit arithmetic.
        for (int c = 0; c < 3; ++c) out[2 - c] = static_cast<std::uint8_t>((in[c] * a * 255 + kScale / 2) / kScale);
    }
}

namespace {

unsigned sampleAt(const std::uint8_t* row, std::size_t x, bool wide) {
    if (!wide) return row[x];
    std::uint16_t v;
    // Strides are in bytes and promise no 2-byte alignment, so the sample is copied out instead of
    // read through a wider pointer.
    std::memcpy(&v, row + 2 * x, 2);
    return v;
}

}  // namespace

void greyRowToBgr(const GreyPlanes& p, std::size_t row, std::size_t left, std::size_t count, std::uint8_t* out) {
    const bool wide = p.bits > 8;
    const double max = std::ldexp(1.0, p.bits) - 1;
    const double scale = std::ldexp(1.0, p.bits - 8);  // limited range: 16 and 219 at 8 bits, scaled up
    // At 10 bits the scale is 4, so limited range has black at 64 and a span of 876: sample 502
    // becomes 0.5 and is written as 128.
    const double black = p.limitedRange ? 16 * scale : 0;
    const double span = p.limitedRange ? 219 * scale : max;
    const std::uint8_t* grey = p.grey + row * p.greyStride;
    const std::uint8_t* alpha = p.alpha ? p.alpha + row * p.alphaStride : nullptr;
    for (std::size_t i = 0; i < count; ++i, out += 3) {
        // Limited-range samples may lie below black or above white; unclamped, they would not fit
        // the byte written below.
        double v = std::clamp((sampleAt(grey, left + i, wide) - black) / span, 0.0, 1.0);
        // Alpha stays at its own precision until the composite, which rounds once.
        if (alpha && !p.premultiplied) v *= sampleAt(alpha, left + i, wide) / max;
        out[0] = out[1] = out[2] = static_cast<std::uint8_t>(v * 255 + 0.5);
    }
}

Outcome emitGrey(const GreyPlanes& planes, std::uint32_t left, std::uint32_t top, std::uint32_t width, std::uint32_t height,
                 RowSink& sink, const char* format) {
    // Tested before the sink is begun, so a picture without pixels leaves it untouched.
    if (!planes.grey) return fail(Status::Corrupt, std::string(format) + " data: the decoded image has no pixels");
    if (auto began = sink.begin(static_cast<int>(width), static_cast<int>(height)); !began.ok()) return began;
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* out = sink.row(static_cast<int>(y));
        if (!out) return sink.error();
        greyRowToBgr(planes, top + y, left, width, out);
    }
    return {};
}

}  // namespace imaging
