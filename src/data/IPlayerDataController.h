#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/Armor.h"
#include "data/CraftResource.h"
#include "data/InventoryData.h"
#include "data/Tool.h"
#include "engine/events/Subject.h"

namespace Game::Infrastructure {

// What an inventory saves, read from it when its record is written (see SaveInventoryDataLater).
class IInventoryRecord {
public:
    using ResourceList = std::vector<const Scripts::InteractiveObjects::CraftResource*>;
    using ToolList = std::vector<const Scripts::Craft::Tool*>;
    using ArmorList = std::vector<const Scripts::Craft::Armor*>;

    virtual const ResourceList& RecordItems() const = 0;
    virtual const ToolList& RecordTools() const = 0;
    virtual const Scripts::Craft::Tool* RecordCurrentTool() const = 0;
    virtual const ArmorList& RecordArmors() const = 0;

protected:
    ~IInventoryRecord() = default;
};

// The player's coins, level counters and per-level saved inventory. Nothing is cached: every read goes to
// the preferences store and every write goes to it (the inventory's record when the store needs it).
class IPlayerDataController {
public:
    using ResourceList = IInventoryRecord::ResourceList;
    using ToolList = IInventoryRecord::ToolList;
    using ArmorList = IInventoryRecord::ArmorList;

    virtual ~IPlayerDataController() = default;

    // Raised after every write of the coin count.
    virtual Engine::Observable<Engine::Unit>& OnMoneyUpdate() = 0;
    virtual int32_t Money() = 0;
    // The level the player is on, from 0; it selects the scene and is part of the per-level keys.
    virtual int32_t Level() = 0;
    // The current level's saved record; nullopt when there is none (or it is not readable).
    virtual std::optional<Game::Infrastructure::InventoryData> InventoryData() = 0;
    // How many times a level scene has been loaded, over all runs.
    virtual int32_t RealLevelNumber() = 0;
    // Adds to the coins whatever the sign, then raises OnMoneyUpdate.
    virtual void IncrementMoney(int32_t increment) = 0;
    virtual void IncrementRealLevelNumber() = 0;
    virtual void NextLevel() = 0;
    // Writes the inventory under the current level's key.
    virtual void SaveInventoryData(const ResourceList& items, const ToolList& tools,
                                   const Scripts::Craft::Tool* currentTool, const ArmorList& armors) = 0;
    // The same record, from `record`'s lists as they stand when the store needs it: when it is read back,
    // when the tick's writes are committed, or before the level changes. The record must be settled
    // (SettleInventoryRecord) before it changes without another save, and before it goes away.
    virtual void SaveInventoryDataLater(const IInventoryRecord& record) {
        SaveInventoryData(record.RecordItems(), record.RecordTools(), record.RecordCurrentTool(),
                          record.RecordArmors());
    }
    // Writes `record`'s waiting record now, if there is one.
    virtual void SettleInventoryRecord(const IInventoryRecord& record) { (void)record; }
    // Storage for saving a record of up to `units` resource units (the record's lists, its text and the
    // store's copies), made now so that saves up to that size make none. Writes nothing.
    virtual void MakeRecordRoom(std::size_t units) { (void)units; }
    // The saved units, or the default items when the level has no record.
    virtual ResourceList GetInventoryItems() = 0;
    virtual ToolList GetInventoryTools() = 0;
    virtual ArmorList GetInventoryArmors() = 0;
    // The saved tool in hand (nullptr for an empty hand); nullopt when the level has no record at all.
    virtual std::optional<const Scripts::Craft::Tool*> GetCurrentTool() = 0;
    // False, with nothing changed, when the coins would go below zero.
    virtual bool TryIncrementMoney(int32_t i) = 0;
    // Three units of the first resource named "Wood".
    virtual ResourceList DefaultItems() = 0;
};

}  // namespace Game::Infrastructure
