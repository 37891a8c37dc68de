#pragma once

#include "data/IInventoryController.h"
#include "data/IPlayerDataController.h"
#include "engine/di/Container.h"
#include "engine/events/Subject.h"

namespace Game::Scripts {

// The inventory, one for the whole game. The container hands it the progress store and runs Initialize,
// which loads the current level's saved inventory.
class InventoryController final : public IInventoryController,
                                  public Engine::IInitializable,
                                  private Infrastructure::IInventoryRecord {
public:
    InventoryController() = default;
    explicit InventoryController(Infrastructure::IPlayerDataController& data) : _data(&data) {}
    ~InventoryController();
    InventoryController(const InventoryController&) = delete;
    InventoryController& operator=(const InventoryController&) = delete;

    void Inject(Engine::Container& container);
    void Initialize() override;

    Engine::Observable<const Craft::Tool*>& OnWeaponChange() override { return onWeaponChange_; }
    Engine::Observable<Engine::Unit>& OnArmorEquip() override { return onArmorEquip_; }
    Engine::Observable<ItemCounts>& OnItemsChange() override { return onItemsChange_; }

    const Craft::Tool* CurrentTool() const override { return _currentTool; }
    void SetCurrentTool(const Craft::Tool* tool) override;
    const ItemCounts& Items() const override { return counts_; }
    const ToolList& AvailableTools() const override { return availableTools_; }
    void SetAvailableTools(ToolList tools) override;
    const ArmorList& Armor() const override { return armor_; }
    void SetArmor(ArmorList armor) override;

    bool TryToBuy(const Craft::Tool* tool) override;
    bool TryToBuy(const Craft::Armor* tool) override;
    bool IsToolAvailable(const Craft::Tool* tool) const override;
    bool IsToolAvailable(const Craft::Armor* tool) const override;
    void RemoveItem(const InteractiveObjects::CraftResource* item) override;
    bool TryToRemoveItem(const InteractiveObjects::CraftResource* priceResource) override;
    void AddItem(const InteractiveObjects::CraftResource* resource) override;
    void MakeRoom(std::size_t units) override;
    void ClearInventory() override;
    void ClearItems() override;

    // Enough units for the price, owned or not.
    bool CanBuy(const Craft::Tool* tool) const;

    // The room made when the inventory is loaded, on top of the units it holds: a player's pockets
    // between two workbench visits. Props and adders make room for what they can still give.
    static constexpr std::size_t kRoomUnits = 512;

private:
    void Load();
    // The record is written when the store needs it (read back, the tick's commit, a level change), so
    // a tick of a thousand pickups arriving writes it once.
    void Save();
    // Writes a waiting record now, before the lists change without a save.
    void Settle();
    const ResourceList& RecordItems() const override { return _items; }
    const ToolList& RecordTools() const override { return availableTools_; }
    const Craft::Tool* RecordCurrentTool() const override { return _currentTool; }
    const ArmorList& RecordArmors() const override { return armor_; }
    // Raises OnItemsChange with a snapshot of the counts, kept in a reused table.
    void AnnounceItems();
    int32_t UnitsOf(const InteractiveObjects::CraftResource* resource) const;
    // Steps 1 and 2 of a craft: false when not affordable, else pays unit by unit.
    bool Pay(const Craft::ToolTuple& price);
    bool Affordable(const Craft::ToolTuple& price) const;

    Infrastructure::IPlayerDataController* _data = nullptr;
    Engine::Subject<const Craft::Tool*> onWeaponChange_;
    Engine::Subject<Engine::Unit> onArmorEquip_;
    Engine::Subject<ItemCounts> onItemsChange_;
    std::vector<const InteractiveObjects::CraftResource*> _items;
    // The units room was asked for (MakeRoom), and the units the lists and the record have storage for:
    // the storage grows at least twofold, so a level's props asking one by one make it a few times only.
    std::size_t room_ = 0;
    std::size_t made_ = 0;
    // _items counted, always: asked for many times a frame, changed a unit at a time.
    ItemCounts counts_;
    ItemCounts announced_;
    bool announcing_ = false;
    const Craft::Tool* _currentTool = nullptr;
    ToolList availableTools_;
    ArmorList armor_;
};

}  // namespace Game::Scripts
