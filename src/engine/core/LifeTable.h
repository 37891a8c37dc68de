#pragma once

#include <cstdint>

namespace Engine {

// Whether objects are still alive, kept as one flat table of 32-bit generations: each live
// object owns a slot, and the slot's generation steps on when the object dies. A handle holds
// {slot, generation} and reads alive while the two still match, so checking one costs a single
// 4-byte read from a table whose neighbouring entries belong to objects made at about the same
// time (instead of a separate heap block per object).
//
// Slots are reused through a free list; the generation step tells a reused slot's new owner
// from the old one. Slot 0 is never handed out and its generation never moves, so an empty
// handle tracks nothing and never reads dead.
//
// The table is constant-initialised and never freed, so objects destroyed during static
// destruction still find it. It is used from the main thread only.
class LifeTable {
public:
    static bool Matches(std::uint32_t slot, std::uint32_t generation) {
        return generations_[slot] == generation;
    }
    static std::uint32_t GenerationOf(std::uint32_t slot) { return generations_[slot]; }
    // Where a slot's generation is kept, for asking for a check's memory ahead of the check.
    static const std::uint32_t* GenerationAddress(std::uint32_t slot) { return generations_ + slot; }

    // A slot for a new object, at its current generation.
    static std::uint32_t Acquire();
    // The object in `slot` is gone: every handle to it reads dead from now on.
    static void Release(std::uint32_t slot);

    // Slots handed out so far, live or free (for tests and figures).
    static std::uint32_t SlotCount() { return size_ - 1; }
    static std::uint32_t FreeCount() { return freeCount_; }
    // Slots the table has room for before it must grow.
    static std::uint32_t Capacity() { return capacity_; }

private:
    static void Grow();

    static std::uint32_t* generations_;
    static std::uint32_t size_;
    static std::uint32_t capacity_;
    static std::uint32_t* free_;
    static std::uint32_t freeCount_;
    static std::uint32_t freeCapacity_;
};

// A value that tells whether one object is still alive, without keeping anything of it.
struct LifeHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;

    // An empty handle tracks nothing, so it never reads dead.
    bool Alive() const { return LifeTable::Matches(slot, generation); }
    bool Empty() const { return slot == 0; }
    bool operator==(const LifeHandle&) const = default;
};

}  // namespace Engine
