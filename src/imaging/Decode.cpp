/*
 * Runs one decoder over a byte source and lets the sink decide what becomes of the rows: a whole
 * picture, a reduced one or a bitmap file. The public functions differ in where the bytes come
 * from and which sink they build, and all pass through decodeInto, which picks the decoder from
 * the first bytes, calls it through a table and finishes the sink. Files are opened before a sink
 * exists, so a missing image ends the call early. Failures travel back as Outcome values.
 */
#include "imaging/Decode.h"

#include <array>
#include <new>
#include <sys/stat.h>

#include "imaging/BitmapFile.h"
#include "imaging/ByteSource.h"
#include "imaging/Decoders.h"
#include "imaging/FormatCode.h"
#include "imaging/ImageSink.h"
#include "imaging/ReducingSink.h"

namespace imaging {

namespace {

using DecoderFn = Outcome (*)(ByteSource&, RowSink&, const Limits&);

// Indexed by format code.
constexpr std::array<DecoderFn, kFormatCount> kDecoders{decodeBmp,  decodeGif,  decodeJpeg, decodePng,
                                                        decodeIco,  decodeTiff, decodeTga,  decodePcx,
                                                        decodeWebp, decodeAvif, decodeHeif, decodeJxl};

// The format asked for is a starting point: decoderFor also sees the first bytes, and its answer
// indexes the table. That answer is stored in decodedAs before decoding starts, so it is set even
// when the decode then fails.
Outcome decodeInto(ByteSource& source, int formatCode, RowSink& sink, const Limits& limits, int* decodedAs = nullptr) {
    if (formatCode < 0 || formatCode >= kFormatCount) {
        return fail(Status::Unsupported, "unknown image format code " + std::to_string(formatCode));
    }
    if (source.size() == 0) return fail(Status::Truncated, std::string(formatName(formatCode)) + " file is empty");
    std::array<std::uint8_t, 16> head{};
    // A file shorter than 16 bytes gives a smaller count, and the span below covers just the bytes
    // read, so the zero filling of head is not mistaken for content.
    const std::size_t got = source.read(head.data(), head.size());
    // Decoders read from the start of the source, so the bytes taken for the look at the head must
    // be given back first.
    if (!source.seek(0)) return fail(Status::CannotOpen, "cannot read the image file");
    const auto decoder = decoderFor(formatCode, std::span(head.data(), got));
    if (!decoder) {
        return fail(Status::Corrupt, std::string("the file is not a ") + formatName(formatCode) + " image");
    }
    if (decodedAs) *decodedAs = *decoder;
    try {
        Outcome decoded = kDecoders[static_cast<std::size_t>(*decoder)](source, sink, limits);
        if (!decoded.ok()) return decoded;
        // Finishing stays inside the try, so memory running out while the sink completes its work
        // is reported like a failure in the decoder. A failed decode leaves the sink unfinished.
        return sink.finish();
    } catch (const std::bad_alloc&) {
        return failIn(formatName(formatCode), Status::OutOfMemory);
    }
}

DecodeResult toResult(const Outcome& outcome, ImageSink& sink) {
    if (!outcome.ok()) return outcome.failure();
    return sink.take();
}

// The bitmap replaces what stands at its name: that must be a file, and not the image itself.
Outcome checkOutput(const std::string& imagePath, const std::string& bitmapPath) {
    struct stat out {};
    if (::stat(bitmapPath.c_str(), &out) != 0) return {};  // nothing there yet (or nothing we could replace)
    if (!S_ISREG(out.st_mode))
        return fail(Status::WriteFailed, bitmapPath + " is not a regular file; only a file is replaced by the bitmap");
    struct stat in {};
    // Device and inode together identify a file, so the image is recognised under another path, a
    // hard link or, since stat follows them, a symbolic link.
    if (::stat(imagePath.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
        return fail(Status::WriteFailed, bitmapPath + " is the image being converted; choose another name");
    return {};
}

}  // namespace

DecodeResult decodeImage(const std::string& path, int formatCode, const Limits& limits) {
    Outcome opened;
    auto source = FileSource::open(path, opened);
    if (!source) return opened.failure();
    ImageSink sink;
    Outcome outcome = decodeInto(*source, formatCode, sink, limits);
    return toResult(outcome, sink);
}

DecodeResult decodeImageBytes(std::span<const std::uint8_t> bytes, int formatCode, const Limits& limits) {
    MemorySource source(bytes);
    ImageSink sink;
    Outcome outcome = decodeInto(source, formatCode, sink, limits);
    return toResult(outcome, sink);
}

ReducedResult decodeReduced(const std::string& path, int formatCode, int side, const Limits& limits,
                            const std::atomic<bool>* stop) {
    Outcome opened;
    auto source = FileSource::open(path, opened);
    if (!source) return opened.failure();
    // decodeInto catches its own allocation failures; this outer try covers building the sink and
    // taking the picture out of it.
    try {
        ReducingSink sink(side, stop);
        ReducedImage reduced;
        if (Outcome decoded = decodeInto(*source, formatCode, sink, limits, &reduced.formatCode); !decoded.ok())
            return decoded.failure();
        reduced.width = sink.pictureWidth();
        reduced.height = sink.pictureHeight();
        reduced.image = sink.take();
        return reduced;
    } catch (const std::bad_alloc&) {
        return failIn(formatName(formatCode), Status::OutOfMemory);
    }
}

Outcome convertToBitmap(const std::string& imagePath, int formatCode, const std::string& bitmapPath,
                        const Limits& limits) {
    Outcome opened;
    auto source = FileSource::open(imagePath, opened);
    if (!source) return opened;
    // This must come before the sink is built on bitmapPath, so that an unusable name is refused
    // while nothing has been done to it.
    if (Outcome usable = checkOutput(imagePath, bitmapPath); !usable.ok()) return usable;
    try {
        BitmapFileSink sink(bitmapPath);
        return decodeInto(*source, formatCode, sink, limits);
    } catch (const std::bad_alloc&) {
        return failIn(formatName(formatCode), Status::OutOfMemory);
    }
}

}  // namespace imaging
