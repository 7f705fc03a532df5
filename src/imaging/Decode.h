#pragma once
// Decoding an image file of any of the formats we read, and converting it to the bitmap file.

#include <atomic>
#include <cstdint>
#include <span>
#include <string>

#include "imaging/Image.h"
#include "imaging/Limits.h"
#include "imaging/Status.h"

namespace imaging {

/// The picture, or the status and the words for the status line that say why not.
using DecodeResult = base::Result<Image, Status>;

/// Decodes the file at `path` with the decoder of `formatCode` (a code of engine::ImageFormat),
/// or with the one its first bytes name. Never throws.
DecodeResult decodeImage(const std::string& path, int formatCode, const Limits& limits = {});

/// The same for bytes already in memory.
DecodeResult decodeImageBytes(std::span<const std::uint8_t> bytes, int formatCode, const Limits& limits = {});

/// A picture decoded small, and what the whole of it is.
struct ReducedImage {
    Image image;             ///< within the square asked for, its shape kept
    int width = 0;           ///< the whole picture's size, upright
    int height = 0;
    int formatCode = 0;      ///< the format the file really holds
};
using ReducedResult = base::Result<ReducedImage, Status>;

/// Decodes `path` as decodeImage does into a picture that fits `side` x `side`, each row averaged
/// in as it is read: JPEG is decoded at the smallest DCT scale that still covers the square, and
/// no format holds more of the whole than its decoder needs. Setting `stop` (from any thread)
/// ends the decode early with Status::Stopped. Never throws.
ReducedResult decodeReduced(const std::string& path, int formatCode, int side, const Limits& limits = {},
                            const std::atomic<bool>* stop = nullptr);

/// Decodes `imagePath` and writes it as the 24-bit bitmap `bitmapPath`, streaming rows where the
/// format allows. On any failure `bitmapPath` is left as it was. Never throws.
Outcome convertToBitmap(const std::string& imagePath, int formatCode, const std::string& bitmapPath,
                        const Limits& limits = {});

}  // namespace imaging
