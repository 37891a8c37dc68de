#pragma once

#include <cstdint>

#include "engine/events/Disposable.h"

namespace Engine {

// Where the world has a component filed: its place in each hook list it is on (Update, LateUpdate,
// FixedUpdate) and in the start-up list; -1 where it is in none. Written when a component is turned
// on or off and when a hook list closes its gaps, so such a pass writes these small records, four to
// a cache line, instead of a line of every component it moves.
struct ComponentPlaces {
    std::int32_t hook[3] = {-1, -1, -1};
    // In the world's pending list while the component's startQueued_, else in the batch being
    // started (checked against the slot, as it may be stale).
    std::int32_t start = -1;
};

// What ties a component to the rest of the game: its routines and delayed calls (the first and last
// of the world's entries it owns, linked in the order they were made) and its subscriptions.
struct ComponentTies {
    void* scheduledFirst = nullptr;
    void* scheduledLast = nullptr;
    CompositeDisposable disposables;
};

// The records above, kept by the component's life slot (see LifeTable) rather than in the component:
// the frame's hooks never read them, and out of the way a component's header (its table, flags,
// object, transform and world) and its own first fields share a cache line. Slots are dense and
// reused, so the tables stay about as big as the most objects alive at once.
//
// The tables grow by blocks that never move and are never freed, so a record's address holds while
// the component lives, and components torn down during static destruction still find theirs. Main
// thread only, like the life table.
class ComponentRecords {
public:
    // Makes sure `slot` has its records; every component asks once, when it is made.
    static void Reserve(std::uint32_t slot) {
        if ((slot >> kShift) >= blocks_) Grow(slot);
    }
    static ComponentPlaces& Places(std::uint32_t slot) { return places_[slot >> kShift][slot & kMask]; }
    static ComponentTies& Ties(std::uint32_t slot) { return ties_[slot >> kShift][slot & kMask]; }
    // The component in `slot` is going: its subscriptions end, and the slot's next owner finds its
    // records as new.
    static void Release(std::uint32_t slot);

private:
    static constexpr std::uint32_t kShift = 10;
    static constexpr std::uint32_t kMask = (1u << kShift) - 1;
    static void Grow(std::uint32_t slot);

    static ComponentPlaces** places_;
    static ComponentTies** ties_;
    static std::uint32_t blocks_;
    static std::uint32_t blockCapacity_;
};

}  // namespace Engine
