/*
 * Tallies units in a flat list of pairs, matching resources by address from the front, so units A,
 * B, A become (A, 2), (B, 1).
 */
#include "data/ItemCounts.h"

namespace Game::Scripts {

ItemCounts ItemCounts::FromUnits(const std::vector<const InteractiveObjects::CraftResource*>& units) {
    ItemCounts counts;
    for (const auto* unit : units) counts.Add(unit);
    return counts;
}

void ItemCounts::Recount(const std::vector<const InteractiveObjects::CraftResource*>& units) {
    entries_.clear();
    // Clearing keeps the capacity, so recounting no more distinct resources than before allocates
    // nothing.
    for (const auto* unit : units) Add(unit);
}

int32_t ItemCounts::CountOf(const InteractiveObjects::CraftResource* resource) const {
    for (const auto& [r, n] : entries_)
        if (r == resource) return n;
    return 0;
}

bool ItemCounts::Contains(const InteractiveObjects::CraftResource* resource) const {
    for (const auto& entry : entries_)
        if (entry.first == resource) return true;
    return false;
}

void ItemCounts::Add(const InteractiveObjects::CraftResource* resource, int32_t count) {
    for (auto& entry : entries_)
        if (entry.first == resource) {
            // The entry stays even if the sum reaches zero; Contains then still answers true while
            // CountOf gives 0.
            entry.second += count;
            return;
        }
    entries_.emplace_back(resource, count);
}

}  // namespace Game::Scripts
