// JPEG XL through libjxl, fed from the file a block at a time. Its image-out callback hands pieces of
// rows, from several threads and a group of 256 rows at a time rather than in order; RowAssembler
// keeps the rows still being filled and passes each on, in order, as soon as it is whole. libjxl turns
// the picture upright, blends its layers, reduces deep and HDR samples to 8 bits, and gives an
// animation's first frame whole; alpha comes straight (premultiplied colour is divided by libjxl)
// and is composited here, at 16 bits where it has more than 8. A picture kept in its own colour
// space (lossless ones) is made sRGB from the ICC profile libjxl gives for it.

#include <jxl/decode.h>
#include <jxl/encode.h>
#include <jxl/thread_parallel_runner.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "imaging/CodecLibrary.h"
#include "imaging/Colour.h"
#include "imaging/Decoders.h"
#include "imaging/Owned.h"
#include "imaging/PixelRows.h"

namespace imaging {

namespace {

constexpr std::size_t kBlock = 256 * 1024;

// The functions of libjxl and of its thread pool this decoder calls, loaded with the libraries at the
// first JPEG XL picture.
#define JXL_FUNCTIONS(X) X(JxlDecoderCreate) X(JxlDecoderDestroy) X(JxlDecoderSubscribeEvents) \
    X(JxlDecoderSetParallelRunner) X(JxlDecoderReleaseInput) X(JxlDecoderSetInput) X(JxlDecoderGetBasicInfo) \
    X(JxlDecoderSetUnpremultiplyAlpha) X(JxlColorEncodingSetToSRGB) X(JxlDecoderSetPreferredColorProfile) \
    X(JxlDecoderSetImageOutCallback) X(JxlDecoderProcessInput) X(JxlDecoderGetICCProfileSize) \
    X(JxlDecoderGetColorAsICCProfile)
struct Jxl {
    JXL_FUNCTIONS(TREVANIC_CODEC_FUNCTION)
};
#define JXL_THREAD_FUNCTIONS(X) X(JxlThreadParallelRunnerCreate) X(JxlThreadParallelRunnerDestroy) \
    X(JxlThreadParallelRunnerDefaultNumWorkerThreads) X(JxlThreadParallelRunner)
struct JxlThreads {
    JXL_THREAD_FUNCTIONS(TREVANIC_CODEC_FUNCTION)
};

constexpr const char* kName = "JPEG XL";

struct Deleter {
    const Jxl* jxl = nullptr;
    const JxlThreads* threads = nullptr;
    void operator()(JxlDecoder* decoder) const { jxl->JxlDecoderDestroy(decoder); }
    void operator()(void* runner) const { threads->JxlThreadParallelRunnerDestroy(runner); }
};


// Refuses any one allocation beyond the limit, so that a hostile header cannot claim gigabytes.
struct CappedMemory {
    std::size_t cap = 0;
    bool refused = false;

    static void* allocate(void* opaque, std::size_t size) {
        auto& self = *static_cast<CappedMemory*>(opaque);
        if (size > self.cap) {
            self.refused = true;
            return nullptr;
        }
        return std::malloc(size);
    }
    static void release(void*, void* address) { std::free(address); }
};

class RowAssembler {
public:
    /// Pixels of `channels` samples, 8 bits each, or 4 of 16 bits when `deep`.
    RowAssembler(RowSink& sink, int width, int height, int channels, bool deep)
        : sink_(sink), width_(width), channels_(channels), deep_(deep), rows_(static_cast<std::size_t>(height)),
          filled_(static_cast<std::size_t>(height), 0) {}

    static void put(void* opaque, std::size_t x, std::size_t y, std::size_t count, const void* pixels) {
        static_cast<RowAssembler*>(opaque)->place(x, y, count, pixels);
    }

    /// Hands on the rows no piece reached (black), in order. Their error, if the sink failed.
    Outcome finish() {
        const std::lock_guard lock(mutex_);
        while (error_.ok() && next_ < static_cast<int>(rows_.size())) handOn();
        return error_;
    }

private:
    void place(std::size_t x, std::size_t y, std::size_t count, const void* pixels) {
        const std::lock_guard lock(mutex_);
        if (!error_.ok() || y >= rows_.size() || x + count > static_cast<std::size_t>(width_)) return;
        std::vector<std::uint8_t>& row = rows_[y];
        if (row.empty()) {
            if (!spare_.empty()) {
                row.swap(spare_.back());
                spare_.pop_back();
            }
            row.assign(static_cast<std::size_t>(width_) * 3, 0);
        }
        if (deep_) {
            rgba16ToBgr(static_cast<const std::uint16_t*>(pixels), row.data() + x * 3, count);
        } else {
            rgbToBgr(static_cast<const std::uint8_t*>(pixels), channels_, row.data() + x * 3, count);
        }
        filled_[y] += count;
        while (error_.ok() && next_ < static_cast<int>(rows_.size()) && filled_[static_cast<std::size_t>(next_)] >= static_cast<std::size_t>(width_)) {
            handOn();
        }
    }

    void handOn() {
        std::vector<std::uint8_t>& row = rows_[static_cast<std::size_t>(next_)];
        std::uint8_t* out = sink_.row(next_);
        if (!out) {
            error_ = sink_.error();
            return;
        }
        if (!row.empty()) {
            std::memcpy(out, row.data(), row.size());
            spare_.push_back(std::move(row));
            row = {};
        }
        ++next_;
    }

    RowSink& sink_;
    int width_;
    int channels_;
    bool deep_;
    std::mutex mutex_;
    std::vector<std::vector<std::uint8_t>> rows_;  // rows being filled; empty once handed on
    std::vector<std::size_t> filled_;               // pixels placed in each row
    std::vector<std::vector<std::uint8_t>> spare_;  // buffers of rows handed on, for reuse
    int next_ = 0;
    Outcome error_;
};

class JxlReader {
public:
    JxlReader(const Jxl& jxl, const JxlThreads& threads, ByteSource& source, const Limits& limits)
        : jxl_(jxl), threads_(threads), source_(source), limits_(limits), runner_(nullptr, Deleter{&jxl, &threads}),
          decoder_(nullptr, Deleter{&jxl, &threads}) {
        memory_.cap = limits.maxLibraryAlloc;
        const JxlMemoryManager manager{&memory_, CappedMemory::allocate, CappedMemory::release};
        decoder_.reset(jxl_.JxlDecoderCreate(&manager));
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION  // fuzzing runs one input after another, best on one thread
        runner_.reset(threads_.JxlThreadParallelRunnerCreate(nullptr, threads_.JxlThreadParallelRunnerDefaultNumWorkerThreads()));
#endif
    }

    Outcome decode(RowSink& sink);

private:
    Outcome start();
    Outcome moreInput();
    Outcome onBasicInfo();
    Outcome onColourEncoding();
    Outcome onNeedOutput(RowSink& sink);
    Outcome finish();
    // libjxl says no more than that it failed.
    Outcome failure() const {
        if (memory_.refused) return fail(Status::TooLarge, "JPEG XL image needs more memory at once than the limit allows");
        return fail(Status::Corrupt, "JPEG XL data: the image data is damaged");
    }

    const Jxl& jxl_;
    const JxlThreads& threads_;
    ByteSource& source_;
    const Limits& limits_;
    CappedMemory memory_;
    Owned<void, Deleter> runner_;  // declared first: it goes after the decoder that uses it
    Owned<JxlDecoder, Deleter> decoder_;
    std::vector<std::uint8_t> input_;
    std::size_t held_ = 0;  // bytes of input_ the decoder has been given
    JxlBasicInfo info_{};
    std::unique_ptr<ColourTransform> colour_;  // for a picture in its own colour space
    std::unique_ptr<ColourSink> srgb_;
    std::unique_ptr<RowAssembler> rows_;
};

Outcome JxlReader::start() {
    if (!decoder_) return failIn(kName, Status::OutOfMemory);
    // Straight alpha is asked for before decoding starts, as libjxl requires; it has no effect on a
    // picture without premultiplied alpha.
    if (jxl_.JxlDecoderSubscribeEvents(decoder_.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS ||
        jxl_.JxlDecoderSetUnpremultiplyAlpha(decoder_.get(), JXL_TRUE) != JXL_DEC_SUCCESS ||
        (runner_ && jxl_.JxlDecoderSetParallelRunner(decoder_.get(), threads_.JxlThreadParallelRunner, runner_.get()) != JXL_DEC_SUCCESS)) {
        return failIn(kName, Status::OutOfMemory);
    }
    input_.resize(kBlock);
    return {};
}

// Keeps what the decoder has not used yet and adds the next block of the file after it.
Outcome JxlReader::moreInput() {
    const std::size_t unused = held_ ? jxl_.JxlDecoderReleaseInput(decoder_.get()) : 0;
    std::memmove(input_.data(), input_.data() + (held_ - unused), unused);
    // libjxl copies the input it cannot use yet again at every call, so each block is twice the last:
    // an 8K picture's data comes in a handful of reads (in 256 KB blocks the copying took a quarter
    // of its time), and no more than the rest of the file is ever asked for.
    if (held_) {
        const std::uint64_t grown = std::min<std::uint64_t>(std::uint64_t{input_.size()} * 2, unused + source_.remaining());
        input_.resize(static_cast<std::size_t>(std::max<std::uint64_t>(grown, unused + 1)));
    }
    const std::size_t got = source_.read(input_.data() + unused, input_.size() - unused);
    if (got == 0) {
        return failIn(kName, source_.failed() ? Status::CannotOpen : Status::Truncated);
    }
    held_ = unused + got;
    // The input is never closed: a file that ends too soon then asks for more, and is called truncated.
    if (jxl_.JxlDecoderSetInput(decoder_.get(), input_.data(), held_) != JXL_DEC_SUCCESS) return failure();
    return {};
}

Outcome JxlReader::onBasicInfo() {
    if (jxl_.JxlDecoderGetBasicInfo(decoder_.get(), &info_) != JXL_DEC_SUCCESS) return failure();
    // libjxl turns the picture itself, and gives the sizes (and orientation 1) of the picture turned.
    return checkDimensions(info_.xsize, info_.ysize, limits_, kName);
}

// Pictures stored in the codec's own colour space come out as sRGB, converted by libjxl; those kept
// in their original one come out in it, and their profile converts them here.
Outcome JxlReader::onColourEncoding() {
    if (info_.uses_original_profile) {
        std::size_t size = 0;
        ColourTag tag;
        if (jxl_.JxlDecoderGetICCProfileSize(decoder_.get(), nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) == JXL_DEC_SUCCESS &&
            size <= limits_.maxChunkBytes) {
            tag.icc.resize(size);
            if (jxl_.JxlDecoderGetColorAsICCProfile(decoder_.get(), nullptr, JXL_COLOR_PROFILE_TARGET_DATA, tag.icc.data(), size) != JXL_DEC_SUCCESS) {
                tag.icc.clear();
            }
        }
        colour_ = ColourTransform::make(tag, Samples::Bgr);
        return {};
    }
    JxlColorEncoding srgb;
    jxl_.JxlColorEncodingSetToSRGB(&srgb, info_.num_color_channels == 1 ? JXL_TRUE : JXL_FALSE);
    if (jxl_.JxlDecoderSetPreferredColorProfile(decoder_.get(), &srgb) != JXL_DEC_SUCCESS) return failure();
    return {};
}

Outcome JxlReader::onNeedOutput(RowSink& sink) {
    const int channels = info_.alpha_bits > 0 ? 4 : 3;
    const bool deep = info_.alpha_bits > 8;
    const JxlPixelFormat format{static_cast<std::uint32_t>(channels), deep ? JXL_TYPE_UINT16 : JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    const int width = static_cast<int>(info_.xsize);
    const int height = static_cast<int>(info_.ysize);
    if (colour_) srgb_ = std::make_unique<ColourSink>(sink, *colour_);
    RowSink& out = srgb_ ? static_cast<RowSink&>(*srgb_) : sink;
    if (auto began = out.begin(width, height); !began.ok()) return began;
    rows_ = std::make_unique<RowAssembler>(out, width, height, channels, deep);
    if (jxl_.JxlDecoderSetImageOutCallback(decoder_.get(), &format, RowAssembler::put, rows_.get()) != JXL_DEC_SUCCESS) {
        return fail(Status::Unsupported, "JPEG XL image has a pixel layout we do not read");
    }
    return {};
}

Outcome JxlReader::finish() {
    if (!rows_) return failure();
    if (auto rows = rows_->finish(); !rows.ok()) return rows;
    return srgb_ ? srgb_->finish() : Outcome{};
}

Outcome JxlReader::decode(RowSink& sink) {
    if (auto started = start(); !started.ok()) return started;
    for (;;) {
        Outcome step;
        switch (jxl_.JxlDecoderProcessInput(decoder_.get())) {
            case JXL_DEC_NEED_MORE_INPUT: step = moreInput(); break;
            case JXL_DEC_BASIC_INFO: step = onBasicInfo(); break;
            case JXL_DEC_COLOR_ENCODING: step = onColourEncoding(); break;
            case JXL_DEC_NEED_IMAGE_OUT_BUFFER: step = onNeedOutput(sink); break;
            case JXL_DEC_FULL_IMAGE:  // the first frame is the picture; the rest of an animation stays unread
                return finish();
            case JXL_DEC_SUCCESS: return fail(Status::Corrupt, "JPEG XL data: the file holds no image");
            default: return failure();
        }
        if (!step.ok()) return step;
    }
}

}  // namespace

Outcome decodeJxl(ByteSource& source, RowSink& sink, const Limits& limits) {
    const auto& jxl = loadCodec<Jxl>(TREVANIC_JXL_SONAME, kName, [](CodecLibrary& lib, Jxl& api) { JXL_FUNCTIONS(TREVANIC_CODEC_BIND) });
    if (!jxl.ok()) return jxl.failure();
    const auto& threads = loadCodec<JxlThreads>(TREVANIC_JXL_THREADS_SONAME, kName, [](CodecLibrary& lib, JxlThreads& api) {
        JXL_THREAD_FUNCTIONS(TREVANIC_CODEC_BIND)
    });
    if (!threads.ok()) return threads.failure();
    JxlReader reader(*jxl.value(), *threads.value(), source, limits);
    return reader.decode(sink);
}

}  // namespace imaging
