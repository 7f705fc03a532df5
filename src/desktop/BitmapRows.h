#pragma once
// The rows of wallpaper.bmp read straight from the file, a band at a time, so that
// showing a picture of any size needs only a band of it in memory.

#include "base/Fd.h"
#include "base/Result.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace desktop {

/// Where the rows of a bitmap laid out as the kit writes it (24-bit, bottom-up, no
/// compression, padded rows; see imaging/BitmapFile.h) lie in its file.
struct BitmapLayout {
    int width = 0;
    int height = 0;
    std::uint64_t pixelOffset = 0;
    std::size_t stride = 0;
};

/// The layout `header` (the file's first 54 bytes or more) describes, when it is the kit's
/// and a file of `fileSize` bytes holds all its rows; false for any other bitmap.
bool readKitBitmapLayout(std::span<const std::uint8_t> header, std::uint64_t fileSize, BitmapLayout& layout);

class BitmapRows {
public:
    /// Opens `path`; fails, saying why, when it cannot be read. A file of another layout opens
    /// too, with streamable() false, for the imaging kit to decode instead.
    static base::Result<BitmapRows> open(const std::string& path);

    bool streamable() const { return streamable_; }
    int width() const { return layout_.width; }
    int height() const { return layout_.height; }

    /// Hands rows [first, end) (top-down numbering) to `take`, in the file's order: bottom row first.
    base::Status read(int first, int end, const std::function<void(int y, const std::uint8_t* bgr)>& take) const;

private:
    std::string path_;
    base::Fd fd_;
    bool streamable_ = false;
    BitmapLayout layout_;
};

}  // namespace desktop
