// trevanic-area-psnr ORIGINAL SCREEN TOP BOTTOM: how close what a desktop draws over a monitor
// (the screenshot SCREEN, of the monitor's size) comes to the exact area mean of ORIGINAL stretched
// over it: each screen pixel the mean of the source area it covers, with fractional edges, in double
// precision. Rows [TOP, BOTTOM) are compared: panels and banners above and below are left out.
// Prints the PSNR of the drawing against that mean, and the PSNR of the mean itself rounded to 8
// bits (the best any 8-bit drawing can reach), in dB. Written apart from the program's own scaler,
// so that it is a yardstick for it.

#include "imaging/Decode.h"
#include "engine/ImageFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Weights {
    int first = 0;
    std::vector<double> of;  // from `first` on
};

// How much of each source pixel falls in output pixel i, for `from` pixels onto `to`.
std::vector<Weights> coverage(int from, int to) {
    std::vector<Weights> all(static_cast<std::size_t>(to));
    const double step = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const double begin = i * step, end = (i + 1) * step;
        Weights& w = all[static_cast<std::size_t>(i)];
        w.first = static_cast<int>(std::floor(begin));
        for (int s = w.first; s < from && s < end; ++s)
            w.of.push_back((std::min(end, s + 1.0) - std::max(begin, static_cast<double>(s))) / step);
    }
    return all;
}

imaging::Image load(const char* path) {
    const auto code = engine::formatCodeForExtension(engine::fileExtension(path));
    imaging::DecodeResult decoded = imaging::decodeImage(path, code.value_or(0));
    if (!decoded.ok()) {
        std::fprintf(stderr, "%s: %s\n", path, decoded.message().c_str());
        std::exit(1);
    }
    return std::move(decoded).value();
}

double psnr(double squaredError, std::size_t samples) {
    const double mse = squaredError / static_cast<double>(samples);
    return mse <= 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: trevanic-area-psnr ORIGINAL SCREEN TOP BOTTOM\n");
        return 2;
    }
    const imaging::Image original = load(argv[1]), screen = load(argv[2]);
    const int width = screen.width, height = screen.height, top = std::atoi(argv[3]), bottom = std::atoi(argv[4]);
    if (top < 0 || bottom <= top || bottom > height) {
        std::fprintf(stderr, "rows %d to %d are not rows of the screenshot\n", top, bottom);
        return 2;
    }
    const auto across = coverage(original.width, width), down = coverage(original.height, height);
    std::vector<double> rows(static_cast<std::size_t>(width) * 3);
    double drawnError = 0, roundedError = 0;
    for (int y = top; y < bottom; ++y) {
        std::fill(rows.begin(), rows.end(), 0.0);
        const Weights& wy = down[static_cast<std::size_t>(y)];
        for (std::size_t k = 0; k < wy.of.size(); ++k) {
            const std::uint8_t* src = original.row(wy.first + static_cast<int>(k));
            for (int x = 0; x < width; ++x) {
                const Weights& wx = across[static_cast<std::size_t>(x)];
                for (std::size_t j = 0; j < wx.of.size(); ++j)
                    for (int c = 0; c < 3; ++c)
                        rows[static_cast<std::size_t>(x) * 3 + c] +=
                            wy.of[k] * wx.of[j] * src[(static_cast<std::size_t>(wx.first) + j) * 3 + c];
            }
        }
        const std::uint8_t* drawn = screen.row(y);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            drawnError += (drawn[i] - rows[i]) * (drawn[i] - rows[i]);
            roundedError += (std::round(rows[i]) - rows[i]) * (std::round(rows[i]) - rows[i]);
        }
    }
    const std::size_t samples = static_cast<std::size_t>(width) * static_cast<std::size_t>(bottom - top) * 3;
    std::printf("%.2f %.2f\n", psnr(drawnError, samples), psnr(roundedError, samples));
    return 0;
}
