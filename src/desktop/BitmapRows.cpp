#include "desktop/BitmapRows.h"

#include "base/Io.h"
#include "imaging/BitmapFile.h"
#include "imaging/Limits.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace desktop {
namespace {

// Enough rows per read that the system calls cost nothing, few enough to stay out of the peak.
constexpr std::size_t kBandBytes = 1u << 20;

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

base::Failure<int> unreadable(const std::string& path, int err) {
    return base::fail(err, "The picture " + path + " cannot be read: " + std::strerror(err));
}

}  // namespace

bool readKitBitmapLayout(std::span<const std::uint8_t> header, std::uint64_t fileSize, BitmapLayout& layout) {
    if (header.size() < imaging::kBitmapHeaderSize || header[0] != 'B' || header[1] != 'M') return false;
    const std::uint8_t* h = header.data();
    // A negative height (top-down rows) reads as a huge unsigned one and fails the side limit.
    const std::uint32_t width = le32(h + 18), height = le32(h + 22);
    if (le32(h + 14) != 40 || le16(h + 26) != 1 || le16(h + 28) != 24 || le32(h + 30) != 0) return false;
    if (!imaging::checkDimensions(width, height, imaging::Limits{}, "BMP").ok()) return false;
    const std::uint64_t offset = le32(h + 10);
    const std::uint64_t stride = imaging::bitmapStride(width);
    if (offset < imaging::kBitmapHeaderSize || offset + stride * height > fileSize) return false;
    layout = {static_cast<int>(width), static_cast<int>(height), offset, static_cast<std::size_t>(stride)};
    return true;
}

base::Result<BitmapRows> BitmapRows::open(const std::string& path) {
    BitmapRows rows;
    rows.path_ = path;
    // Not blocking, and nothing but a regular file: a FIFO would wait for a writer for ever.
    base::Result<base::Fd> opened = base::openRegularFile(path);
    if (!opened.ok()) return unreadable(path, opened.code());
    rows.fd_ = std::move(opened).value();
    struct stat st {};
    if (::fstat(rows.fd_.get(), &st) != 0) return unreadable(path, errno);
    std::uint8_t header[imaging::kBitmapHeaderSize];
    const base::Result<std::size_t> got = base::readAt(rows.fd_.get(), header, sizeof header, 0, path);
    if (!got.ok()) return unreadable(path, got.code());
    rows.streamable_ = readKitBitmapLayout({header, got.value()}, static_cast<std::uint64_t>(st.st_size), rows.layout_);
    return rows;
}

base::Status BitmapRows::read(int first, int end, const std::function<void(int y, const std::uint8_t* bgr)>& take) const {
    const std::size_t stride = layout_.stride;
    const int bandRows = static_cast<int>(std::max<std::size_t>(1, kBandBytes / stride));
    std::vector<std::uint8_t> band(static_cast<std::size_t>(std::min(bandRows, std::max(0, end - first))) * stride);
    // Top-down row y is file row height - 1 - y: rows [first, end) are one run of the file, bottom row first.
    for (int top = end; top > first;) {
        const int rows = std::min(bandRows, top - first);
        const std::uint64_t at = layout_.pixelOffset + static_cast<std::uint64_t>(layout_.height - top) * stride;
        const std::size_t bytes = static_cast<std::size_t>(rows) * stride;
        const base::Result<std::size_t> got = base::readAt(fd_.get(), band.data(), bytes, at, path_);
        if (!got.ok()) return unreadable(path_, got.code());
        if (got.value() < bytes) return base::fail("The picture " + path_ + " was cut short while it was being read");
        for (int i = 0; i < rows; ++i) take(top - 1 - i, band.data() + static_cast<std::size_t>(i) * stride);
        top -= rows;
    }
    return {};
}

}  // namespace desktop
