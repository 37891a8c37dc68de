/*
 * Finds catalogue entries by scanning the arrays from the front, either from a record to its
 * position or from a name, kind and price to the record. Position lookups compare addresses, so an
 * equal copy of a record counts as absent. PlayerDataController saves these positions and later
 * indexes the same arrays with them.
 */
#include "data/InventoryConfig.h"

#include <algorithm>

namespace Game::Configs {
namespace {

template <class T>
int PositionIn(const std::vector<const T*>& list, const T* item) {
    // Without this check a null item would match a null slot in the list and get that slot's
    // position instead of -1.
    if (!item) return -1;
    auto it = std::find(list.begin(), list.end(), item);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The amount asked plays no part; a price without a resource matches no name.
bool PricedIn(const Scripts::Craft::ToolTuple& price, std::string_view resourceName) {
    return price.resource && price.resource->name == resourceName;
}

}  // namespace

int InventoryConfig::IndexOf(const Scripts::InteractiveObjects::CraftResource* resource) const {
    return PositionIn(craftResources, resource);
}
int InventoryConfig::IndexOf(const Scripts::Craft::Tool* tool) const {
    return PositionIn(tools, tool);
}
int InventoryConfig::IndexOf(const Scripts::Craft::Armor* armor) const {
    return PositionIn(armors, armor);
}

const Scripts::InteractiveObjects::CraftResource* InventoryConfig::ResourceByName(
    std::string_view name) const {
    for (const auto* resource : craftResources)
        if (resource && resource->name == name) return resource;
    return nullptr;
}

const Scripts::Craft::Tool* InventoryConfig::FindTool(Scripts::Craft::ToolType type,
                                                      std::string_view resourceName) const {
    // When two tools share type and price resource, the one earlier in the catalogue wins.
    for (const auto* tool : tools)
        if (tool && tool->toolType == type && PricedIn(tool->price, resourceName)) return tool;
    return nullptr;
}

const Scripts::Craft::Armor* InventoryConfig::FindArmor(Scripts::Craft::ArmorType type,
                                                        std::string_view resourceName) const {
    for (const auto* armor : armors)
        if (armor && armor->armorType == type && PricedIn(armor->price, resourceName)) return armor;
    return nullptr;
}

}  // namespace Game::Configs
