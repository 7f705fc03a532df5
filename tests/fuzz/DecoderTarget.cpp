// Feeds the input straight to one decoder (FUZZ_DECODER), bypassing the signature check, and checks
// that a success delivers a picture of the size it claims.

#include <cstdint>
#include <cstdlib>

#include "FuzzLimits.h"
#include "imaging/Decoders.h"
#include "imaging/ImageSink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    imaging::MemorySource source({data, size});
    imaging::ImageSink sink;
    const imaging::Outcome outcome = FUZZ_DECODER(source, sink, fuzzLimits());
    if (outcome.ok()) {
        const imaging::Image image = sink.take();
        if (image.width <= 0 || image.height <= 0 ||
            image.bgr.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3) {
            std::abort();
        }
    } else if (outcome.message().empty()) {
        std::abort();  // every failure must say why
    }
    return 0;
}
