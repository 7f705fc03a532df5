#pragma once
// Whole reads and writes on file descriptors and files, retried after interruptions.

#include "base/Fd.h"
#include "base/Result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace base {

/// Writes all of `bytes` to `fd`; false on failure, with errno telling why.
bool writeAll(int fd, std::string_view bytes);
bool writeAll(int fd, const void* data, std::size_t size);

/// Writes all of `size` bytes at `offset` of `fd` without moving its position; false on
/// failure, with errno telling why.
bool writeAllAt(int fd, const void* data, std::size_t size, std::uint64_t offset);

/// Reads up to `size` bytes at `offset` of `fd` without moving its position, retrying short
/// reads; fewer only at the end of the file. The failure carries errno.
Result<std::size_t> readAt(int fd, void* data, std::size_t size, std::uint64_t offset, const std::string& nameForErrors);

/// Opens `path` for reading, refusing anything but a regular file before a byte is read:
/// a FIFO or a device would block or never end.
Result<Fd> openRegularFile(const std::string& path);

/// Reads `fd` to its end.
Result<std::string> readAll(int fd, const std::string& nameForErrors);

/// Reads the whole regular file at `path`.
Result<std::string> readWholeFile(const std::string& path);

}  // namespace base
