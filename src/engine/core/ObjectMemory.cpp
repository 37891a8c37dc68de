#include "engine/core/ObjectMemory.h"

#include <new>

#include "engine/core/Ref.h"

#if defined(__SANITIZE_ADDRESS__)
#define BLOCKSTEAD_OBJECT_RECYCLING 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BLOCKSTEAD_OBJECT_RECYCLING 0
#endif
#endif
#ifndef BLOCKSTEAD_OBJECT_RECYCLING
#define BLOCKSTEAD_OBJECT_RECYCLING 1
#endif

namespace Engine {

namespace {

// Blocks are kept by size in steps of 8 bytes (object sizes are multiples of the pointer size);
// bigger objects (few, and made once) use the heap.
constexpr std::size_t kStep = 8;
constexpr std::size_t kLargest = 2048;
constexpr std::size_t kClasses = kLargest / kStep + 1;

struct SpareBlock {
    SpareBlock* next;
};

// A plain array of list heads: constant-initialised and never destroyed, so objects freed during
// static destruction still have somewhere to go. Used from the main thread only. A spare block
// stays reachable from here, so leak checkers do not report it.
SpareBlock* spares[kClasses] = {};
std::size_t spareCount = 0;

// A spare block holds its list link, so nothing smaller is handed out.
constexpr std::size_t ClassOf(std::size_t size) {
    return ((size < sizeof(SpareBlock) ? sizeof(SpareBlock) : size) + kStep - 1) / kStep;
}

// A size with no block to spare takes a run of fresh blocks from the heap at once and hands them
// out in turn. The most objects of a size alive at once still creeps up in the middle of play (a
// new record of pickups in flight, of contacts in one swing), and each new record would otherwise
// be an allocation of its own. Blocks sit 16 bytes apart at least, the alignment a plain new
// promises.
constexpr std::size_t kRunBytes = 4096;
constexpr std::size_t kRunAlign = 16;
struct Run {
    char* next;
    std::size_t left;
};
Run runs[kClasses] = {};

void* TakeFromRun(std::size_t c) {
    const std::size_t stride = (c * kStep + kRunAlign - 1) / kRunAlign * kRunAlign;
    Run& run = runs[c];
    if (run.left == 0) {
        const std::size_t count = kRunBytes / stride > 0 ? kRunBytes / stride : 1;
        run.next = static_cast<char*>(::operator new(count * stride));
        run.left = count;
    }
    void* block = run.next;
    run.next += stride;
    --run.left;
    return block;
}

}  // namespace

bool ObjectMemory::Recycling() { return BLOCKSTEAD_OBJECT_RECYCLING != 0; }
std::size_t ObjectMemory::SpareBlocks() { return spareCount; }

void* ObjectMemory::Allocate(std::size_t size) {
    if (!BLOCKSTEAD_OBJECT_RECYCLING || size > kLargest) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    // Last freed, first reused: the block most likely still in the cache.
    if (SpareBlock* block = spares[c]) {
        spares[c] = block->next;
        --spareCount;
        return block;
    }
    return TakeFromRun(c);
}

void ObjectMemory::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (!BLOCKSTEAD_OBJECT_RECYCLING || size > kLargest) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = ClassOf(size);
    auto* spare = static_cast<SpareBlock*>(block);
    spare->next = spares[c];
    spares[c] = spare;
    ++spareCount;
}

void* Object::operator new(std::size_t size) { return ObjectMemory::Allocate(size); }

void Object::operator delete(void* block, std::size_t size) noexcept { ObjectMemory::Free(block, size); }

void* Object::operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }

void Object::operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
    ::operator delete(block, align);
}

}  // namespace Engine
