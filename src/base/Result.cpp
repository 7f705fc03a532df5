/*
 * Builds a Failure from errno, saved first because building the string may overwrite it.
 */
#include "base/Result.h"

#include <cstring>

namespace base {

Failure<int> failFromErrno(const std::string& what) {
    const int err = errno;
    return {err, what + ": " + std::strerror(err)};
}

}  // namespace base
