#pragma once
// What went wrong with an image, in a form the caller can branch on and words the user can act on.

#include "base/Result.h"

#include <string>

namespace imaging {

enum class Status {
    Ok,
    CannotOpen,    // the image file could not be opened or read
    Truncated,     // the data ends before the image does
    Corrupt,       // the data contradicts its own format
    Unsupported,   // a valid variant that we do not decode
    TooLarge,      // within the format, but beyond our limits
    OutOfMemory,
    WriteFailed,   // the bitmap could not be written
    Stopped,       // the caller asked the decoder to stop
};

/// A short description of `status` for a status line.
const char* toString(Status status);

/// Success, or a status with the details that explain it ("truncated JPEG data").
using Outcome = base::Result<void, Status>;

inline base::Failure<Status> fail(Status status, std::string message) { return {status, std::move(message)}; }

/// The failures whose words depend only on the status and the kind of file, said the same way by
/// every decoder: Truncated, CannotOpen (a read that failed) and OutOfMemory. `format` names the kind
/// ("AVIF").
base::Failure<Status> failIn(const char* format, Status status);

}  // namespace imaging
