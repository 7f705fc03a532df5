// trevanic-kit convert IMAGE OUT.bmp: the applier's conversion, with the format code taken from
// IMAGE's extension exactly as the applier takes it.

#include <cstdio>
#include <string>

#include "Command.h"
#include "base/Ascii.h"
#include "engine/ImageFormat.h"
#include "imaging/Decode.h"

namespace kit {

int runConvert(std::span<char* const> args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: trevanic-kit convert IMAGE OUT.bmp\n");
        return 2;
    }
    const std::string image = args[0];
    const std::string bitmap = args[1];
    // The bytes written are a bitmap's: any other name would mislead whoever opens it.
    if (base::ascii::toLower(engine::fileExtension(bitmap)) != "bmp") {
        std::fprintf(stderr, "trevanic-kit: %s: the output name must end in \".bmp\"\n", bitmap.c_str());
        return 1;
    }
    const std::string extension = engine::fileExtension(image);
    const auto code = engine::formatCodeForExtension(extension);
    if (!code) {
        std::fprintf(stderr, "trevanic-kit: %s: the extension \"%s\" is not one of an image we read\n", image.c_str(),
                     extension.c_str());
        return 1;
    }
    const imaging::Outcome outcome = imaging::convertToBitmap(image, *code, bitmap);
    if (!outcome.ok()) {
        std::fprintf(stderr, "trevanic-kit: %s: %s\n", image.c_str(), outcome.message().c_str());
        return 1;
    }
    return 0;
}

}  // namespace kit
