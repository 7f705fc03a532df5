/*
 * Writes 24-bit pixels to a bottom-up bitmap through a temporary file. A caller runs begin(),
 * fills the rows that row() hands out, then calls finish(); writeBitmap() does this for a whole
 * image. Rows gather in one band buffer that flushBand() writes when a row of another band is
 * asked for, and once more from finish(). A non-negative fd_ marks a temporary file that is still
 * to be renamed or removed, and error_ keeps the failure for callers that only saw a null row.
 */
#include "imaging/BitmapFile.h"

#include "base/Io.h"
#include "base/TemporaryFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace imaging {

namespace {

// Large enough that each write call moves a good amount, small enough to stay out of the peak.
constexpr std::size_t kBandBytes = 1u << 20;

void put16(std::uint8_t* p, unsigned v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
// Lowest byte first whatever the host's byte order: 54 is stored as 54, 0, 0, 0.
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Copies errno at once, since the close and unlink that clean up after a failure may overwrite it.
bool writeAll(int fd, const std::uint8_t* data, std::size_t n, std::uint64_t offset, int& err) {
    if (base::writeAllAt(fd, data, n, offset)) return true;
    err = errno;
    return false;
}

}  // namespace

std::array<std::uint8_t, kBitmapHeaderSize> bitmapHeader(int width, int height) {
    const std::uint64_t imageBytes = bitmapStride(static_cast<std::uint64_t>(width)) * static_cast<std::uint64_t>(height);
    // Starts zeroed, so the fields not set below stay 0. For 5 x 2 pixels a row takes 16 bytes,
    // the image 32 and the whole file 86.
    std::array<std::uint8_t, kBitmapHeaderSize> h{};
    h[0] = 'B';
    h[1] = 'M';
    put32(&h[2], static_cast<std::uint32_t>(kBitmapHeaderSize + imageBytes));
    put32(&h[10], kBitmapHeaderSize);                   // pixel data offset
    put32(&h[14], 40);                                  // information header size
    put32(&h[18], static_cast<std::uint32_t>(width));
    put32(&h[22], static_cast<std::uint32_t>(height));  // positive: bottom-up
    put16(&h[26], 1);                                   // planes
    put16(&h[28], 24);                                  // bits per pixel
    put32(&h[30], 0);                                   // no compression
    put32(&h[34], static_cast<std::uint32_t>(imageBytes));
    put32(&h[38], 2835);                                // 72 dpi
    put32(&h[42], 2835);
    return h;
}

BitmapFileSink::BitmapFileSink(std::string path) : path_(std::move(path)) {}

BitmapFileSink::~BitmapFileSink() { discard(); }

// Does nothing once fd_ is -1, so it can run after a failure and again from the destructor.
void BitmapFileSink::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(tempPath_.c_str());
    }
}

// Takes the error number as an argument because discard() makes system calls of its own.
// Afterwards fd_ is -1, so row() gives null and finish() returns the error stored here.
Outcome BitmapFileSink::writeFailure(const char* what, int err) {
    error_ = fail(Status::WriteFailed, std::string("cannot ") + what + " " + path_ + ": " + std::strerror(err));
    discard();
    return error_;
}

Outcome BitmapFileSink::begin(int width, int height) {
    width_ = width;
    height_ = height;
    stride_ = static_cast<std::size_t>(bitmapStride(static_cast<std::uint64_t>(width)));
    const std::uint64_t fileBytes = kBitmapHeaderSize + static_cast<std::uint64_t>(stride_) * static_cast<std::uint64_t>(height);
    // The header's size fields have 32 bits. Checked before the temporary file is created, so
    // there is nothing to remove here.
    if (fileBytes > UINT32_MAX) {
        error_ = fail(Status::TooLarge, "image is " + std::to_string(width) + " x " + std::to_string(height) +
                                            ", too large for a bitmap file");
        return error_;
    }
    // A fresh name of our own: the file is ours alone, and the umask sets its mode as for any new file.
    base::Result<base::TemporaryFile> temp = base::createTemporaryBeside(path_);
    if (!temp.ok()) return writeFailure("create a file beside", temp.code());
    tempPath_ = std::move(temp->path);
    fd_ = temp->fd.release();
    // Sets the full length up front; the extension reads as zeros, so rows in bands that are never
    // asked for come out black.
    if (::ftruncate(fd_, static_cast<off_t>(fileBytes)) != 0) return writeFailure("make room for", errno);
    const auto header = bitmapHeader(width, height);
    int err = 0;
    if (!writeAll(fd_, header.data(), header.size(), 0, err)) return writeFailure("write", err);
    // As many whole rows as fit the band size, but at least one and no more than the image has. At
    // 1920 pixels a row takes 5760 bytes, which gives 182 rows.
    bandRows_ = static_cast<int>(std::clamp<std::size_t>(kBandBytes / stride_, 1, static_cast<std::size_t>(height)));
    bandBuffer_.assign(static_cast<std::size_t>(bandRows_) * stride_, 0);
    band_ = -1;
    return {};
}

// Band b holds rows [b * bandRows_, end); in the file they lie in reverse order, last row first.
bool BitmapFileSink::flushBand() {
    if (band_ < 0) return true;
    const int first = band_ * bandRows_;
    const int end = std::min(first + bandRows_, height_);
    const std::size_t rows = static_cast<std::size_t>(end - first);
    // With 10 rows in bands of 4, band 2 holds rows 8 and 9: end is 10, so it lands right behind
    // the header. Its two rows sit in the last two slots of the buffer, so the data starts 2 slots
    // in.
    const std::uint64_t offset = kBitmapHeaderSize + static_cast<std::uint64_t>(height_ - end) * stride_;
    const std::uint8_t* data = bandBuffer_.data() + (static_cast<std::size_t>(bandRows_) - rows) * stride_;
    int err = 0;
    if (!writeAll(fd_, data, rows * stride_, offset, err)) {
        static_cast<void>(writeFailure("write", err));  // kept for error()
        return false;
    }
    band_ = -1;
    return true;
}

// The pointer is good until a row of another band is asked for, which reuses the buffer. Bands may
// come in any order, but the rows of one band must come together: returning to a band starts it
// black, and its flush writes all its rows again.
std::uint8_t* BitmapFileSink::row(int y) {
    if (fd_ < 0) return nullptr;
    const int band = y / bandRows_;
    if (band != band_) {
        if (!flushBand()) return nullptr;
        std::fill(bandBuffer_.begin(), bandBuffer_.end(), 0);
        band_ = band;
    }
    // The buffer's tail mirrors the band's place in the file, bottom row first.
    const int slot = bandRows_ - 1 - (y - band * bandRows_);
    return bandBuffer_.data() + static_cast<std::size_t>(slot) * stride_;
}

Outcome BitmapFileSink::finish() {
    if (fd_ < 0) return error_.ok() ? fail(Status::WriteFailed, "no bitmap was started") : error_;
    if (!flushBand()) return error_;
    // Closed before the rename because close can still report a failed write, and the target must
    // not be replaced then.
    if (::close(fd_) != 0) {
        const int err = errno;
        fd_ = -1;
        ::unlink(tempPath_.c_str());
        error_ = fail(Status::WriteFailed, "cannot write " + path_ + ": " + std::strerror(err));
        return error_;
    }
    fd_ = -1;
    // fd_ is already -1, so discard() would skip the file; a failed rename has to unlink it here.
    if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        const int err = errno;
        ::unlink(tempPath_.c_str());
        error_ = fail(Status::WriteFailed, "cannot replace " + path_ + ": " + std::strerror(err));
        return error_;
    }
    return {};
}

Outcome writeBitmap(const Image& image, const std::string& path) {
    BitmapFileSink sink(path);
    if (auto began = sink.begin(image.width, image.height); !began.ok()) return began;
    // Leaves out the padding, which stays zero from the band buffer.
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
    for (int y = 0; y < image.height; ++y) {
        std::uint8_t* out = sink.row(y);
        if (!out) return sink.error();
        std::memcpy(out, image.row(y), rowBytes);
    }
    return sink.finish();
}

}  // namespace imaging
