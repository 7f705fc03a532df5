/*
 * Reads image bytes from memory or from a file, with the same rules for both: a read comes back
 * short at the end of the data, and a seek may go to the end but not past it. The file source
 * reads by explicit offset, so its position is just bufferStart_ plus bufferPos_, and every step
 * that moves or empties the buffer has to keep that sum right.
 */
#include "imaging/ByteSource.h"

#include "base/Io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace imaging {

std::size_t MemorySource::read(void* dst, std::size_t n) {
    const std::size_t count = std::min(n, data_.size() - pos_);
    // An empty span may have a null pointer, which memcpy must not be given even for zero bytes.
    if (count > 0) std::memcpy(dst, data_.data() + pos_, count);
    pos_ += count;
    return count;
}

bool MemorySource::seek(std::uint64_t offset) {
    if (offset > data_.size()) return false;
    pos_ = static_cast<std::size_t>(offset);
    return true;
}

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
}

std::unique_ptr<FileSource> FileSource::open(const std::string& path, Outcome& outcome) {
    base::Result<base::Fd> opened = base::openRegularFile(path);
    struct stat st {};
    if (opened.ok() && ::fstat(opened->get(), &st) != 0) opened = base::failFromErrno("cannot read " + path);
    if (!opened.ok()) {
        outcome = fail(Status::CannotOpen, opened.message());
        return nullptr;
    }
    outcome = {};
    // The new source owns the descriptor and closes it in its destructor.
    return std::unique_ptr<FileSource>(new FileSource(opened->release(), static_cast<std::uint64_t>(st.st_size)));
}

FileSource::FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size), buffer_(kBufferSize) {}

FileSource::~FileSource() { ::close(fd_); }

// Called with the buffer used up, so moving its start past the old contents leaves tell()
// unchanged. End of file and error both return false, but only an error sets failed_.
bool FileSource::refill() {
    bufferStart_ += bufferLen_;
    bufferPos_ = 0;
    bufferLen_ = 0;
    for (;;) {
        const ssize_t got = ::pread(fd_, buffer_.data(), buffer_.size(), static_cast<off_t>(bufferStart_));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failed_ = true;
        if (got <= 0) return false;
        bufferLen_ = static_cast<std::size_t>(got);
        return true;
    }
}

std::size_t FileSource::read(void* dst, std::size_t n) {
    auto* out = static_cast<std::uint8_t*>(dst);
    std::size_t done = 0;
    while (done < n) {
        if (bufferPos_ == bufferLen_) {
            // Large reads skip the buffer.
            if (n - done >= buffer_.size()) {
                const std::uint64_t at = tell();
                const ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(at));
                if (got < 0 && errno == EINTR) continue;
                if (got < 0) failed_ = true;
                if (got <= 0) break;
                done += static_cast<std::size_t>(got);
                // Puts the empty buffer right behind the bytes just read, so that tell() and the
                // next refill carry on from there.
                bufferStart_ = at + static_cast<std::size_t>(got);
                bufferPos_ = bufferLen_ = 0;
                continue;
            }
            if (!refill()) break;
        }
        const std::size_t count = std::min(n - done, bufferLen_ - bufferPos_);
        std::memcpy(out + done, buffer_.data() + bufferPos_, count);
        bufferPos_ += count;
        done += count;
    }
    return done;
}

bool FileSource::seek(std::uint64_t offset) {
    if (offset > size_) return false;
    // Inside the buffered range only the position moves: with 65536 bytes buffered from offset
    // 65536, a seek to 70000 sets it to 4464. Elsewhere the buffer is dropped and the next read
    // fetches from the new offset.
    if (offset >= bufferStart_ && offset <= bufferStart_ + bufferLen_) {
        bufferPos_ = static_cast<std::size_t>(offset - bufferStart_);
    } else {
        bufferStart_ = offset;
        bufferPos_ = bufferLen_ = 0;
    }
    return true;
}

}  // namespace imaging
