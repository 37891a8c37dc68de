#pragma once

#include <cstddef>

#include "engine/core/ObjectMemory.h"

namespace Engine {

// Storage for an effect's own lists (a burst's particles, a trail's points) from the object
// memory rather than the heap. The lists are reserved as the effect wakes, so they are cut from
// the same big chunks right behind the objects of the template copy that made them: packed beside
// their owner, on the chunk's huge pages where the system gives them, instead of each on a heap
// page of its own. A crowd's effects are walked every frame, and at ten thousand characters the
// heap's pages alone missed the address cache. Blocks over the object memory's largest size come
// from the heap as before.
template <class T>
struct EffectAllocator {
    using value_type = T;

    EffectAllocator() = default;
    template <class U>
    EffectAllocator(const EffectAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(ObjectMemory::Allocate(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) noexcept { ObjectMemory::Free(block, n * sizeof(T)); }

    template <class U>
    bool operator==(const EffectAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace Engine
