#pragma once

#include <string>

#include "data/IPlayerDataController.h"
#include "data/InventoryConfig.h"
#include "data/InventoryData.h"
#include "engine/di/Container.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/events/Subject.h"

namespace Game::Infrastructure {

// The progress store over the preferences store. Bound once for the whole game; the container hands it
// the store (`Engine::Prefs`) and the catalogue (`const Configs::InventoryConfig`).
class PlayerDataController final : public IPlayerDataController, private Engine::LateString {
public:
    static constexpr const char* kMoneyKey = "Money";
    static constexpr const char* kLevelKey = "Level";
    static constexpr const char* kRealLevelKey = "RealLevel";
    static constexpr const char* kInventoryKeyPrefix = "InventoryData";

    PlayerDataController() = default;
    PlayerDataController(Engine::Prefs& prefs, const Configs::InventoryConfig& config)
        : prefs_(&prefs), _config(&config) {}
    ~PlayerDataController();
    PlayerDataController(const PlayerDataController&) = delete;
    PlayerDataController& operator=(const PlayerDataController&) = delete;

    void Inject(Engine::Container& container);

    Engine::Observable<Engine::Unit>& OnMoneyUpdate() override { return onMoneyUpdate_; }
    int32_t Money() override;
    int32_t Level() override;
    std::optional<Game::Infrastructure::InventoryData> InventoryData() override;
    int32_t RealLevelNumber() override;
    void IncrementMoney(int32_t increment) override;
    void IncrementRealLevelNumber() override;
    void NextLevel() override;
    void SaveInventoryData(const ResourceList& items, const ToolList& tools,
                           const Scripts::Craft::Tool* currentTool, const ArmorList& armors) override;
    void SaveInventoryDataLater(const IInventoryRecord& record) override;
    void SettleInventoryRecord(const IInventoryRecord& record) override;
    void MakeRecordRoom(std::size_t units) override;
    ResourceList GetInventoryItems() override;
    ToolList GetInventoryTools() override;
    ArmorList GetInventoryArmors() override;
    std::optional<const Scripts::Craft::Tool*> GetCurrentTool() override;
    bool TryIncrementMoney(int32_t i) override;
    ResourceList DefaultItems() override;

    // Stores a record under the current level's key.
    void SetInventoryData(const Game::Infrastructure::InventoryData& data);
    // "InventoryData" followed by the current level number.
    std::string InventoryKey();

private:
    Engine::Prefs& Store();
    void SetMoney(int64_t value);
    // Warns and answers false without the item catalogue.
    bool CanSaveInventory() const;
    // Positions of the lists into saving_, and its text into `out`.
    void WriteRecord(const ResourceList& items, const ToolList& tools, const Scripts::Craft::Tool* currentTool,
                     const ArmorList& armors, std::string& out);
    // The most bytes a record of `units` units (and every tool and armour piece twice) is written in.
    std::size_t RecordBytes(std::size_t units) const;
    void WriteLateString(std::string& out) override;
    void LateStringReleased() override { lateRecord_ = nullptr; }

    Engine::Prefs* prefs_ = nullptr;
    // Stands in when no store was bound, so a wiring slip loses this run's progress instead of crashing.
    Engine::MemoryPrefs unsaved_;
    const Configs::InventoryConfig* _config = nullptr;
    Engine::Subject<Engine::Unit> onMoneyUpdate_;
    // Reused by every inventory save, which comes with every unit mined.
    Game::Infrastructure::InventoryData saving_;
    std::string savingText_;
    // What MakeRecordRoom made room for, made again under the next level's key.
    std::size_t recordRoom_ = 0;
    // The inventory whose record the store is waiting to ask for.
    const IInventoryRecord* lateRecord_ = nullptr;
};

}  // namespace Game::Infrastructure
