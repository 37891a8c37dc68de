#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "data/CraftResource.h"

namespace Game::Scripts {

// Units held per resource, in the order each resource first arrived. A snapshot: later changes of the
// inventory leave a table already handed out alone.
class ItemCounts {
public:
    using Entry = std::pair<const InteractiveObjects::CraftResource*, int32_t>;

    ItemCounts() = default;
    // Counts a list of units, one entry per unit.
    static ItemCounts FromUnits(const std::vector<const InteractiveObjects::CraftResource*>& units);

    // 0 for a resource the table does not hold.
    int32_t CountOf(const InteractiveObjects::CraftResource* resource) const;
    bool Contains(const InteractiveObjects::CraftResource* resource) const;

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const Entry& operator[](std::size_t i) const { return entries_[i]; }
    const std::vector<Entry>& entries() const { return entries_; }

    // Counts a list of units again, keeping the table's storage.
    void Recount(const std::vector<const InteractiveObjects::CraftResource*>& units);
    // Adds `count` units of a resource, appending it when new.
    void Add(const InteractiveObjects::CraftResource* resource, int32_t count = 1);

    bool operator==(const ItemCounts&) const = default;

private:
    std::vector<Entry> entries_;
};

}  // namespace Game::Scripts
