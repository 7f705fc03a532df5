#include "imaging/WebpYuv.h"

#include <algorithm>

namespace imaging {

namespace {

// libwebp's conversion: samples scaled by 2^8 / 2^6 so that one shift and a clip give 8 bits.
constexpr int kFix = 6;
constexpr int kMask = (256 << kFix) - 1;

int multHi(int value, int coefficient) { return (value * coefficient) >> 8; }
std::uint8_t clip8(int value) {
    if ((value & ~kMask) == 0) return static_cast<std::uint8_t>(value >> kFix);
    return value < 0 ? 0 : 255;
}

void yuvToBgr(int y, int u, int v, std::uint8_t* bgr) {
    const int luma = multHi(y, 19077);
    bgr[2] = clip8(luma + multHi(v, 26149) - 14234);
    bgr[1] = clip8(luma - multHi(u, 6419) - multHi(v, 13320) + 8708);
    bgr[0] = clip8(luma + multHi(u, 33050) - 17685);
}

// One chroma value between four samples: `a` the nearest, `b` beside it on its row, `c` beside it on
// the other row, `d` across: (9a + 3b + 3c + d) / 16, rounded in two steps as libwebp rounds it.
int blend(int a, int b, int c, int d) { return ((((a + b + c + d + 8) + 2 * (b + c)) >> 3) + a) >> 1; }
// At the left and right edges only the two samples above each other count: (3 near + far) / 4.
int blendEdge(int near, int far) { return (3 * near + far + 2) >> 2; }

}  // namespace

void webpYuvRowToBgr(const YuvPlanes& planes, int row, std::uint8_t* out) {
    // The chroma row nearest the luma row, and the one on its other side: for the first row, and the
    // last of an even height, there is none, and the nearest counts twice.
    const int chromaRows = (planes.height + 1) / 2;
    const int nearRow = row / 2;
    const int farRow = row % 2 == 1 ? std::min(nearRow + 1, chromaRows - 1) : std::max(nearRow - 1, 0);
    const std::uint8_t* nearU = planes.u + static_cast<std::size_t>(nearRow) * planes.uvStride;
    const std::uint8_t* nearV = planes.v + static_cast<std::size_t>(nearRow) * planes.uvStride;
    const std::uint8_t* farU = planes.u + static_cast<std::size_t>(farRow) * planes.uvStride;
    const std::uint8_t* farV = planes.v + static_cast<std::size_t>(farRow) * planes.uvStride;
    const std::uint8_t* y = planes.y + static_cast<std::size_t>(row) * planes.yStride;

    yuvToBgr(y[0], blendEdge(nearU[0], farU[0]), blendEdge(nearV[0], farV[0]), out);
    // Pixels 2x-1 and 2x lie between chroma columns x-1 and x, nearer x-1 and x respectively.
    const int pairs = (planes.width - 1) / 2;
    for (int x = 1; x <= pairs; ++x) {
        const int l = x - 1;
        yuvToBgr(y[2 * x - 1], blend(nearU[l], nearU[x], farU[l], farU[x]), blend(nearV[l], nearV[x], farV[l], farV[x]),
                 out + 3 * (2 * x - 1));
        yuvToBgr(y[2 * x], blend(nearU[x], nearU[l], farU[x], farU[l]), blend(nearV[x], nearV[l], farV[x], farV[l]), out + 3 * (2 * x));
    }
    // An even width ends on a pixel past the last chroma column's centre.
    if (planes.width % 2 == 0) {
        const int w = planes.width;
        yuvToBgr(y[w - 1], blendEdge(nearU[pairs], farU[pairs]), blendEdge(nearV[pairs], farV[pairs]), out + 3 * (w - 1));
    }
}

}  // namespace imaging
