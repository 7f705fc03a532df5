// Decodes a JPEG whole and decoded small for a 256-pixel thumbnail, in alternation, and prints the
// median time of each and their ratio. Not a test: run.sh makes the picture and prints the figures.
//   trevanic-thumbnail-bench FILE.jpg [PAIRS]

#include "Median.h"
#include "engine/ImageFormat.h"
#include "imaging/Decode.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

template <typename Work>
double milliseconds(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE.jpg [PAIRS]\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<double> whole, small, ratios;
    for (int i = 0; i <= pairs; ++i) {  // the first pair warms the caches and is not counted
        bool ok = true;
        const double w = milliseconds([&] { ok = imaging::decodeImage(path, engine::kJpeg).ok() && ok; });
        const double s = milliseconds([&] { ok = imaging::decodeReduced(path, engine::kJpeg, 256).ok() && ok; });
        if (!ok) {
            std::fprintf(stderr, "%s could not be decoded\n", path.c_str());
            return 1;
        }
        if (i == 0) continue;
        whole.push_back(w);
        small.push_back(s);
        ratios.push_back(w / s);
    }
    std::printf("whole decode     %8.1f ms\n", median(whole));
    std::printf("thumbnail (256)  %8.1f ms\n", median(small));
    std::printf("ratio            %8.1f x faster (median of %d pairs)\n", median(ratios), pairs);
    return 0;
}
