#pragma once

#include <string>
#include <vector>

namespace Game::Infrastructure {

// The saved inventory of one level. Items are named by their positions in the catalogue arrays; -1
// stands for an item the catalogue does not hold (an empty hand, for `currentTool`).
struct InventoryData {
    std::vector<int> items;
    std::vector<int> tools;
    std::vector<int> armor;
    int currentTool = 0;

    bool operator==(const InventoryData&) const = default;

    // Compact JSON with the members in this order: {"items":[..],"tools":[..],"armor":[..],"currentTool":n}.
    std::string ToJson() const;
    // The same text into `out`, reusing its memory.
    void WriteJson(std::string& out) const;
};

}  // namespace Game::Infrastructure
