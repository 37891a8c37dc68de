#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/ObjectMemory.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Transform.h"

namespace Engine {

// Forced inline, as Prefetch is, and so should be whatever wraps them: the compiler takes a function
// made of prefetches alone for one without effects, and drops its calls.

// Asks for every line of a block.
[[gnu::always_inline]] inline void PrefetchBlock(const void* block, std::size_t size) {
    const char* at = static_cast<const char*>(block);
    for (std::size_t offset = 0; offset < size; offset += ObjectMemory::kLine) Prefetch(at + offset);
    Prefetch(at + size - 1);
}

// The first line of a component's own fields, for a type whose block starts a line and whose
// first field is aligned to one (a transform, an animator): found from the address alone.
[[gnu::always_inline]] inline const char* FirstFieldLine(const Component* c) {
    auto at = reinterpret_cast<std::uintptr_t>(c + 1);
    at = (at + (ObjectMemory::kLine - 1)) & ~static_cast<std::uintptr_t>(ObjectMemory::kLine - 1);
    return reinterpret_cast<const char*>(at);
}

// Asks for the line of a transform that a walk up its chain, a pose and a move read and write: its
// parent, stamps, flags and local values, at the start of its own fields. Hints only.
[[gnu::always_inline]] inline void PrefetchTransformLocals(const Transform* t) {
    Prefetch(FirstFieldLine(t));
}

// The same and the next line, the world values cached for a read of the transform's own world
// placement. Hints only.
[[gnu::always_inline]] inline void PrefetchTransformFields(const Transform* t) {
    const char* fields = FirstFieldLine(t);
    Prefetch(fields);
    Prefetch(fields + ObjectMemory::kLine);
}

}  // namespace Engine
