#include "base/Memory.h"

#include <malloc.h>

namespace base {

namespace {
constexpr int kLargeBuffer = 128 * 1024;  // glibc's own starting threshold, now kept
}

void returnLargeBuffersToTheSystem() {
    // mallopt reports a failure with 0; the allocator then keeps its own policy, which is only slower
    // to give memory back, so there is nothing to tell the user.
    [[maybe_unused]] const int applied = mallopt(M_MMAP_THRESHOLD, kLargeBuffer);
}

}  // namespace base
