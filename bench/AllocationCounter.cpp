/*
 * Replaces the program's global operator new and delete so that each request made through new is
 * counted, and can have its call stack kept. The throwing and nothrow forms of new go through
 * Allocate or AllocateAligned, which bump one atomic counter, offer the size to Record and then
 * take memory from the C heap. Record stores a stack only while the tracing flag is up;
 * AllocationTrace raises and lowers that flag, and AllocationTraceDump prints what has gathered
 * and empties the table. Callers measure a stretch of code by subtracting two readings of
 * AllocationCount, since the counter is never reset.
 */
#include "AllocationCounter.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> allocations{0};

// Where allocations come from, for finding the last ones in a frame: with BLOCKSTEAD_ALLOC_TRACE
// set, the call stacks of the allocations between AllocationTrace(true) and (false) are printed to
// stderr as module offsets (feed them to addr2line -f -C -e <module>).
constexpr int kTraceDepth = 20;
constexpr int kTraceMost = 1 << 16;
struct Trace {
    void* frames[kTraceDepth];
    int depth;
    std::size_t size;
};
// Static storage, so that keeping a stack needs no heap memory itself. Once all 65536 slots are
// used, further allocations are still counted but leave no stack.
Trace traces[kTraceMost];
std::atomic<int> traceCount{0};
std::atomic<bool> tracing{false};

// The flag stays down while the stack is taken: an operator new call made in here would otherwise
// come back into Record and recurse.
void Record(std::size_t size) {
    if (!tracing.load(std::memory_order_relaxed)) return;
    tracing.store(false, std::memory_order_relaxed);  // backtrace itself may allocate once
    const int at = traceCount.load(std::memory_order_relaxed);
    if (at < kTraceMost) {
        traces[at].depth = backtrace(traces[at].frames, kTraceDepth);
        traces[at].size = size;
        traceCount.store(at + 1, std::memory_order_relaxed);
    }
    tracing.store(true, std::memory_order_relaxed);
}

void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    Record(size);
    // malloc(0) may return null, which the next check would take for exhausted memory, while new
    // must give a real pointer even for zero bytes. Record has already seen the size as asked, so
    // a trace still shows 0.
    if (size == 0) size = 1;
    void* p = std::malloc(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    Record(size);
    std::size_t a = static_cast<std::size_t>(align);
    if (a < sizeof(void*)) a = sizeof(void*);
    // aligned_alloc wants the size to be a multiple of the alignment.
    std::size_t rounded = (size + a - 1) / a * a;
    // Only a request for zero bytes rounds to zero. With an alignment of 16, a size of 20 gives 35
    // / 16 * 16 = 32, and a size of 0 gives 15 / 16 * 16 = 0, raised here to 16.
    if (rounded == 0) rounded = a;
    void* p = std::aligned_alloc(a, rounded);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace

std::size_t AllocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

bool AllocationTraceWanted() {
    // Read once, at the first call; later changes to the environment have no effect.
    static const bool wanted = std::getenv("BLOCKSTEAD_ALLOC_TRACE") != nullptr;
    return wanted;
}

void AllocationTrace(bool on) {
    if (!AllocationTraceWanted()) return;
    if (on) {
        void* warm[2];
        backtrace(warm, 2);  // loads the unwinder before any traced allocation
    }
    // Switching off keeps the stacks gathered so far, so several on and off pairs add up until the
    // dump.
    tracing.store(on, std::memory_order_relaxed);
}

void AllocationTraceDump() {
    if (!AllocationTraceWanted()) return;
    tracing.store(false, std::memory_order_relaxed);
    const int n = traceCount.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i) {
        std::fprintf(stderr, "alloc %zu bytes\n", traces[i].size);
        // Starts at 1 because frame 0 lies in the recording code itself.
        for (int f = 1; f < traces[i].depth; ++f) {
            Dl_info info{};
            // Frames hold return addresses, which point just past the call; the 1 taken off the
            // offset puts it back inside the call, so that addr2line names the calling line.
            // Frames with no known module are left out.
            if (dladdr(traces[i].frames[f], &info) && info.dli_fname)
                std::fprintf(stderr, "  %s 0x%zx\n", info.dli_fname,
                             static_cast<std::size_t>(static_cast<char*>(traces[i].frames[f]) -
                                                      static_cast<char*>(info.dli_fbase)) - 1);
        }
    }
    std::fprintf(stderr, "traced %d allocations\n", n);
    traceCount.store(0, std::memory_order_relaxed);
}
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        // Allocate reports failure by throwing, and an exception leaving a noexcept function would
        // end the program, so it becomes the null this form promises.
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}

// free takes back memory from both malloc and aligned_alloc and ignores null, so every form of
// delete can share it and drop the size and alignment.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
