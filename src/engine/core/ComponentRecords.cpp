#include "engine/core/ComponentRecords.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "engine/core/LifeTable.h"

namespace Engine {

namespace {
constexpr std::size_t kLine = 64;
constexpr std::uint32_t kFirstBlockCapacity = 64;

template <class Record>
Record* NewBlock(std::size_t count) {
    void* memory = ::operator new(sizeof(Record) * count, std::align_val_t{kLine});
    auto* block = static_cast<Record*>(memory);
    for (std::size_t i = 0; i < count; ++i) new (block + i) Record();
    return block;
}

template <class Record>
Record** GrowList(Record** list, std::uint32_t count, std::uint32_t capacity) {
    auto** grown = static_cast<Record**>(std::malloc(sizeof(Record*) * capacity));
    if (!grown) throw std::bad_alloc();
    std::copy(list, list + count, grown);
    std::free(list);
    return grown;
}
}  // namespace

// Plain pointers and counts, constant-initialised, like the life table's.
ComponentPlaces** ComponentRecords::places_ = nullptr;
ComponentTies** ComponentRecords::ties_ = nullptr;
std::uint32_t ComponentRecords::blocks_ = 0;
std::uint32_t ComponentRecords::blockCapacity_ = 0;

void ComponentRecords::Grow(std::uint32_t slot) {
    // Blocks for every slot the life table has room for: the records then grow only when the table
    // does (twofold), not a block at a time as the most objects alive reaches a new high mid-play.
    const std::uint32_t needed = std::max((slot >> kShift) + 1, (LifeTable::Capacity() + kMask) >> kShift);
    if (needed > blockCapacity_) {
        const std::uint32_t capacity = std::max({kFirstBlockCapacity, blockCapacity_ * 2, needed});
        places_ = GrowList(places_, blocks_, capacity);
        ties_ = GrowList(ties_, blocks_, capacity);
        blockCapacity_ = capacity;
    }
    while (blocks_ < needed) {
        places_[blocks_] = NewBlock<ComponentPlaces>(std::size_t{1} << kShift);
        ties_[blocks_] = NewBlock<ComponentTies>(std::size_t{1} << kShift);
        ++blocks_;
    }
}

void ComponentRecords::Release(std::uint32_t slot) {
    Places(slot) = ComponentPlaces{};
    ComponentTies& ties = Ties(slot);
    // Ending the subscriptions may run game code; the slot stays this component's meanwhile.
    ties.disposables.Dispose();
    ties.~ComponentTies();
    new (&ties) ComponentTies();
}

}  // namespace Engine
