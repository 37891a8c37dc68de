#include "engine/core/LifeTable.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

namespace Engine {

namespace {
// Slot 0's entry, there before the first object is made; it stays 0 for ever.
std::uint32_t emptySlot[1] = {0};
constexpr std::uint32_t kFirstCapacity = 1024;
constexpr std::uint32_t kRetired = std::numeric_limits<std::uint32_t>::max();

std::uint32_t* Allocate(std::uint32_t count) {
    return static_cast<std::uint32_t*>(std::malloc(sizeof(std::uint32_t) * count));
}
}  // namespace

// Plain pointers and counts, constant-initialised: nothing to construct or destroy, so no
// object is ever made or destroyed before or after the table is usable.
std::uint32_t* LifeTable::generations_ = emptySlot;
std::uint32_t LifeTable::size_ = 1;
std::uint32_t LifeTable::capacity_ = 1;
std::uint32_t* LifeTable::free_ = nullptr;
std::uint32_t LifeTable::freeCount_ = 0;
std::uint32_t LifeTable::freeCapacity_ = 0;

void LifeTable::Grow() {
    const std::uint32_t next = std::max(kFirstCapacity, capacity_ * 2);
    std::uint32_t* grown = Allocate(next);
    if (!grown) throw std::bad_alloc();
    std::copy(generations_, generations_ + size_, grown);
    if (generations_ != emptySlot) std::free(generations_);
    generations_ = grown;
    capacity_ = next;
}

std::uint32_t LifeTable::Acquire() {
    if (freeCount_ > 0) return free_[--freeCount_];
    if (size_ == capacity_) Grow();
    generations_[size_] = 0;
    return size_++;
}

void LifeTable::Release(std::uint32_t slot) {
    // A slot whose generation would wrap round is retired, so a handle kept since its first
    // owner can never match a later one.
    if (++generations_[slot] == kRetired) return;
    if (freeCount_ == freeCapacity_) {
        const std::uint32_t next = std::max(kFirstCapacity, freeCapacity_ * 2);
        std::uint32_t* grown = Allocate(next);
        // Runs in a destructor, so it must not throw: out of memory, the slot is simply not reused.
        if (!grown) return;
        if (free_) {
            std::copy(free_, free_ + freeCount_, grown);
            std::free(free_);
        }
        free_ = grown;
        freeCapacity_ = next;
    }
    free_[freeCount_++] = slot;
}

}  // namespace Engine
