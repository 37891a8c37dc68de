#include "engine/core/ObjectMemory.h"

#include <cstdint>
#include <new>

#include "engine/core/Ref.h"
#include "engine/platform/Pages.h"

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

// Fresh blocks are cut, in the order they are asked for, from big chunks taken once and never
// given back (spare blocks are kept for ever anyway). The objects one template copy makes
// therefore lie side by side, packed, with no allocator header between them: a character's
// hot lines share a few pages (huge ones where the system has them), and a walk over them runs
// forwards through memory.
constexpr std::size_t kChunk = Platform::kHugePageBytes;
constexpr std::size_t kPlainAlign = 16;
char* chunkNext = nullptr;
char* chunkEnd = nullptr;

// Blocks asked for by the line (ObjectMemory::AllocateLines), kept apart from the others so a
// reused one is still aligned.
constexpr std::size_t kLineClasses = kLargest / ObjectMemory::kLine + 1;
SpareBlock* lineSpares[kLineClasses] = {};

// `bytes` at `align`, a power of two no bigger than a line.
void* Fresh(std::size_t bytes, std::size_t align) {
    auto at = reinterpret_cast<std::uintptr_t>(chunkNext);
    at = (at + align - 1) & ~static_cast<std::uintptr_t>(align - 1);
    // A chunk's end is aligned to its size, so the aligned start never passes it.
    if (!chunkNext || bytes > static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(chunkEnd) - at)) {
        void* chunk = ::operator new(kChunk, std::align_val_t{kChunk}, std::nothrow);
        // Out of memory for a whole chunk: this block alone may still fit in the heap.
        if (!chunk) return ::operator new(bytes, std::align_val_t{align});
        Platform::AdviseHugePages(chunk, kChunk);
        chunkNext = static_cast<char*>(chunk);
        chunkEnd = chunkNext + kChunk;
        at = reinterpret_cast<std::uintptr_t>(chunkNext);
    }
    chunkNext = reinterpret_cast<char*>(at + bytes);
    return reinterpret_cast<void*>(at);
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
    // Blocks sit 16 bytes apart at least, the alignment a plain new promises (lists kept in these
    // blocks may hold anything the heap could).
    return Fresh(c * kStep, kPlainAlign);
}

void* ObjectMemory::AllocateLines(std::size_t size) {
    if (!BLOCKSTEAD_OBJECT_RECYCLING || size > kLargest) return ::operator new(size, std::align_val_t{kLine});
    const std::size_t c = (size + kLine - 1) / kLine;
    if (SpareBlock* block = lineSpares[c]) {
        lineSpares[c] = block->next;
        --spareCount;
        return block;
    }
    return Fresh(c * kLine, kLine);
}

void ObjectMemory::FreeLines(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (!BLOCKSTEAD_OBJECT_RECYCLING || size > kLargest) {
        ::operator delete(block, std::align_val_t{kLine});
        return;
    }
    const std::size_t c = (size + kLine - 1) / kLine;
    auto* spare = static_cast<SpareBlock*>(block);
    spare->next = lineSpares[c];
    lineSpares[c] = spare;
    ++spareCount;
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
