#pragma once

#include <string_view>
#include <vector>

#include "data/Armor.h"
#include "data/CraftResource.h"
#include "data/Tool.h"

namespace Game::Configs {

// The item catalogue. A position in one of the arrays is that item's identifier in saved inventories,
// so the order is authored and must never be shuffled. The arrays refer to records owned elsewhere
// (ConfigSet) that live as long as the game.
struct InventoryConfig {
    // Turns on the gold adder of the admin build mode.
    bool isUnlimitedGold = false;
    // Turns on the resource adders of the admin build mode and switches the tutorial off.
    bool isAdminBuilding = false;
    std::vector<const Scripts::InteractiveObjects::CraftResource*> craftResources;
    std::vector<const Scripts::Craft::Tool*> tools;
    std::vector<const Scripts::Craft::Armor*> armors;

    // Position of the first entry that is the same record, or -1.
    int IndexOf(const Scripts::InteractiveObjects::CraftResource* resource) const;
    int IndexOf(const Scripts::Craft::Tool* tool) const;
    int IndexOf(const Scripts::Craft::Armor* armor) const;

    // The first resource with exactly this name, or nullptr.
    const Scripts::InteractiveObjects::CraftResource* ResourceByName(std::string_view name) const;
    // The first tool of that kind priced in the resource with that name, or nullptr.
    const Scripts::Craft::Tool* FindTool(Scripts::Craft::ToolType type, std::string_view resourceName) const;
    // The first armour piece for that slot priced in the resource with that name, or nullptr.
    const Scripts::Craft::Armor* FindArmor(Scripts::Craft::ArmorType type,
                                           std::string_view resourceName) const;
};

}  // namespace Game::Configs
