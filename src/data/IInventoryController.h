#pragma once

#include <cstddef>
#include <vector>

#include "data/Armor.h"
#include "data/CraftResource.h"
#include "data/ItemCounts.h"
#include "data/Tool.h"
#include "engine/events/Subject.h"

namespace Game::Scripts {

using ToolList = std::vector<const Craft::Tool*>;
using ArmorList = std::vector<const Craft::Armor*>;

// What the player carries: resource units, owned tools and armour pieces and the tool in hand, with the
// crafting rules. Every change is saved at once and announced on the events.
class IInventoryController {
public:
    virtual ~IInventoryController() = default;

    // The tool in hand was set (nullptr: the hand is empty).
    virtual Engine::Observable<const Craft::Tool*>& OnWeaponChange() = 0;
    // The owned armour pieces were loaded or grew.
    virtual Engine::Observable<Engine::Unit>& OnArmorEquip() = 0;
    // The resource units changed; the payload is a fresh count table.
    virtual Engine::Observable<ItemCounts>& OnItemsChange() = 0;

    virtual const Craft::Tool* CurrentTool() const = 0;
    // Stores the tool (nullptr empties the hand), saves, then raises OnWeaponChange.
    virtual void SetCurrentTool(const Craft::Tool* tool) = 0;
    // The units held now; the table is kept up to date, so copy it to keep a snapshot.
    virtual const ItemCounts& Items() const = 0;
    // Replacing either list neither saves nor raises events.
    virtual const ToolList& AvailableTools() const = 0;
    virtual void SetAvailableTools(ToolList tools) = 0;
    virtual const ArmorList& Armor() const = 0;
    virtual void SetArmor(ArmorList armor) = 0;

    // Pays the price unit by unit and adds the item; false, with nothing changed, when it is not affordable.
    virtual bool TryToBuy(const Craft::Tool* tool) = 0;
    virtual bool TryToBuy(const Craft::Armor* tool) = 0;
    // Not owned yet and affordable now (a free item always is).
    virtual bool IsToolAvailable(const Craft::Tool* tool) const = 0;
    virtual bool IsToolAvailable(const Craft::Armor* tool) const = 0;
    // Removes one unit if held; raises OnItemsChange and saves either way.
    virtual void RemoveItem(const InteractiveObjects::CraftResource* item) = 0;
    // RemoveItem when a unit is held; otherwise false and nothing happens.
    virtual bool TryToRemoveItem(const InteractiveObjects::CraftResource* priceResource) = 0;
    virtual void AddItem(const InteractiveObjects::CraftResource* resource) = 0;
    // Up to `units` more units may arrive (a prop's full yield, an adder's limit): room for them, on top
    // of the room already made, is made now, so that they arrive and are saved without new storage.
    // Changes nothing the player can see and saves nothing.
    virtual void MakeRoom(std::size_t units) { (void)units; }
    // Loses every tool and empties the hand (OnWeaponChange twice, both with nullptr).
    virtual void ClearInventory() = 0;
    // Back to the default items and no armour.
    virtual void ClearItems() = 0;
};

}  // namespace Game::Scripts
