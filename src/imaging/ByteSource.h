#pragma once
// The bytes of an image file, read in order or from any offset: a file on disk or a buffer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "imaging/Status.h"

namespace imaging {

class ByteSource {
public:
    virtual ~ByteSource() = default;

    /// Reads up to `n` bytes; fewer only at the end of the data or on a read error.
    virtual std::size_t read(void* dst, std::size_t n) = 0;
    /// Moves to `offset`; false when it lies past the end.
    virtual bool seek(std::uint64_t offset) = 0;
    virtual std::uint64_t tell() const = 0;
    virtual std::uint64_t size() const = 0;
    /// True after a read error (as opposed to the end of the data).
    virtual bool failed() const { return false; }

    /// Reads exactly `n` bytes or returns false.
    bool readExact(void* dst, std::size_t n) { return read(dst, n) == n; }
    std::uint64_t remaining() const { return size() - tell(); }
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> data) : data_(data) {}

    std::size_t read(void* dst, std::size_t n) override;
    bool seek(std::uint64_t offset) override;
    std::uint64_t tell() const override { return pos_; }
    std::uint64_t size() const override { return data_.size(); }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

/// Reads a file through a buffer of its own, so that decoders asking for a few bytes at a time stay cheap.
class FileSource final : public ByteSource {
public:
    /// Opens `path`; on failure the outcome says why and the source is null.
    static std::unique_ptr<FileSource> open(const std::string& path, Outcome& outcome);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::size_t read(void* dst, std::size_t n) override;
    bool seek(std::uint64_t offset) override;
    std::uint64_t tell() const override { return bufferStart_ + bufferPos_; }
    std::uint64_t size() const override { return size_; }
    bool failed() const override { return failed_; }

private:
    FileSource(int fd, std::uint64_t size);
    bool refill();

    int fd_;
    std::uint64_t size_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t bufferStart_ = 0;  // file offset of buffer_[0]
    std::size_t bufferPos_ = 0;
    std::size_t bufferLen_ = 0;
    bool failed_ = false;
};

}  // namespace imaging
