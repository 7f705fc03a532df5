// The whole path the applier takes: the first input byte picks the format code, the rest is the
// image file, converted to a bitmap file whose size must match its header.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzLimits.h"
#include "engine/ImageFormat.h"
#include "imaging/BitmapFile.h"
#include "imaging/Decode.h"

namespace {

const std::string& workDir() {
    static const std::string dir = [] {
        std::string d = "/tmp/trevanic-fuzz-" + std::to_string(::getpid());
        ::mkdir(d.c_str(), 0700);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int code = data[0] % engine::kFormatCount;
    const std::string image = workDir() + "/image";
    const std::string bitmap = workDir() + "/wallpaper.bmp";
    {
        std::ofstream out(image, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
        if (!out) std::abort();
    }
    ::unlink(bitmap.c_str());
    imaging::Limits limits = fuzzLimits();
    limits.maxPixels = 250'000;  // every run writes and rereads its bitmap: keep them small
    const imaging::Outcome outcome = imaging::convertToBitmap(image, code, bitmap, limits);
    struct stat st {};
    const bool written = ::stat(bitmap.c_str(), &st) == 0;
    if (outcome.ok() != written) std::abort();  // a bitmap exists exactly when the conversion succeeded
    if (written) {
        const imaging::DecodeResult back = imaging::decodeImage(bitmap, engine::kBmp);
        if (!back.ok() || !back.value().width ||
            static_cast<std::uint64_t>(st.st_size) !=
                imaging::kBitmapHeaderSize + imaging::bitmapStride(static_cast<std::uint64_t>(back.value().width)) *
                                                 static_cast<std::uint64_t>(back.value().height)) {
            std::abort();
        }
    }
    return 0;
}
