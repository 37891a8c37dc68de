#pragma once

#include <cstddef>
#include <new>

#include "engine/core/ObjectMemory.h"

namespace Engine {

// A standard allocator over ObjectMemory's blocks, for the small lists that are made with every
// game object and dropped with it (its components, the subscribers of its signals): a list given
// back goes to the next one of its size instead of to the heap, so objects made and destroyed in
// numbers stop allocating once the most of them alive at once have been made. Main thread only,
// like ObjectMemory; over-aligned types are not served.
template <class T>
struct RecycledAllocator {
    using value_type = T;
    static_assert(alignof(T) <= alignof(std::max_align_t), "ObjectMemory blocks keep only the heap's alignment");

    RecycledAllocator() noexcept = default;
    template <class U>
    RecycledAllocator(const RecycledAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(ObjectMemory::Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { ObjectMemory::Free(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const RecycledAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace Engine
