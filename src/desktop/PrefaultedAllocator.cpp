#include "desktop/PrefaultedAllocator.h"

#include <sys/mman.h>

#include <cstdlib>

namespace desktop {
namespace {

// Below this, ordinary heap memory is as quick and wastes no page.
constexpr std::size_t kMappedFrom = 1u << 20;

}  // namespace

void* allocatePrefaulted(std::size_t bytes) {
    if (bytes < kMappedFrom) {
        if (void* p = std::malloc(bytes == 0 ? 1 : bytes)) return p;
        throw std::bad_alloc();
    }
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    // Both are hints, whose failure is harmless: where huge pages are off, or the kernel predates
    // populating (5.14), the pages fault on first touch as ordinary memory does.
    static_cast<void>(::madvise(p, bytes, MADV_HUGEPAGE));
    static_cast<void>(::madvise(p, bytes, MADV_POPULATE_WRITE));
    return p;
}

void freePrefaulted(void* p, std::size_t bytes) {
    if (bytes < kMappedFrom) std::free(p);
    else ::munmap(p, bytes);  // cannot fail for a mapping we made whole
}

}  // namespace desktop
