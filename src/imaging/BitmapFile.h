#pragma once
// The bitmap we write: "BM" file header, 40-byte information header, 24-bit rows bottom-up,
// each padded to 4 bytes. It goes to a temporary file beside the target that is renamed over
// it at the end, so an existing file is replaced whole or left as it was.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/Image.h"
#include "imaging/RowSink.h"

namespace imaging {

inline constexpr std::size_t kBitmapHeaderSize = 14 + 40;

/// Bytes in one padded row of a 24-bit bitmap `width` pixels wide.
inline std::uint64_t bitmapStride(std::uint64_t width) { return (width * 3 + 3) & ~std::uint64_t{3}; }

/// The 54 header bytes of a 24-bit bottom-up bitmap; the caller checked that the file fits 4 GiB.
std::array<std::uint8_t, kBitmapHeaderSize> bitmapHeader(int width, int height);

/// A row sink that writes each row at its place in the bottom-up file, a band of rows at a time.
class BitmapFileSink final : public RowSink {
public:
    explicit BitmapFileSink(std::string path);
    ~BitmapFileSink() override;  // removes the temporary file unless finish() succeeded
    BitmapFileSink(const BitmapFileSink&) = delete;
    BitmapFileSink& operator=(const BitmapFileSink&) = delete;

    Outcome begin(int width, int height) override;
    std::uint8_t* row(int y) override;
    /// Writes what is pending and renames the temporary file over the target.
    Outcome finish() override;
    Outcome error() const override { return error_; }

private:
    bool flushBand();
    Outcome writeFailure(const char* what, int err);
    void discard();

    std::string path_;
    std::string tempPath_;
    int fd_ = -1;
    int width_ = 0;
    int height_ = 0;
    std::size_t stride_ = 0;
    int bandRows_ = 1;
    int band_ = -1;  // index of the band held in band_, -1 for none
    std::vector<std::uint8_t> bandBuffer_;
    Outcome error_;
};

/// Writes `image` as the bitmap file `path`, replacing any file there only on success.
Outcome writeBitmap(const Image& image, const std::string& path);

}  // namespace imaging
