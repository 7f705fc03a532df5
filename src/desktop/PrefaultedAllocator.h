#pragma once
// Memory for screen-sized buffers with its pages mapped up front, huge where the system
// allows. A fresh buffer's small pages otherwise fault one by one on first touch, which on
// a virtual machine costs more than drawing the picture into them.

#include <cstddef>
#include <new>

namespace desktop {

/// `bytes` of memory with every page mapped; throws std::bad_alloc.
void* allocatePrefaulted(std::size_t bytes);
void freePrefaulted(void* p, std::size_t bytes);

template <typename T>
struct PrefaultedAllocator {
    using value_type = T;
    PrefaultedAllocator() = default;
    template <typename U>
    PrefaultedAllocator(const PrefaultedAllocator<U>&) {}  // NOLINT: rebinding, as allocators do

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(allocatePrefaulted(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) { freePrefaulted(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const PrefaultedAllocator<U>&) const { return true; }
};

}  // namespace desktop
