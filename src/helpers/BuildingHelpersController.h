#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "helpers/HelpersData.h"
#include "world/ClassBuilding.h"

namespace Engine {
class Prefs;
class Transform;
}  // namespace Engine
namespace Game::Configs {
struct BalanceConfig;
struct InventoryConfig;
}
namespace Game::Infrastructure {
class IPlayerDataController;
}
namespace Game::UI {
class UIHelpersShopScreen;
}

namespace Game::Scripts::InteractiveObjects {

class IHelpersSpawner;
struct CraftResource;

// The helpers' building: standing in it opens the hiring screen; a purchase spawns the helper at
// the door and records it under the level's key, so the level's helpers come back when it loads.
// The screen is the main scene's and lives on from level to level; each level's building gives it
// the hiring prices of its own balance table (the game's when the building names none).
class BuildingHelpersController : public ClassBuilding {
public:
    static constexpr const char* HelpersDataKey = "HelpersData";

    ::Game::UI::UIHelpersShopScreen* _screen = nullptr;
    IHelpersSpawner* _spawner = nullptr;
    const Configs::InventoryConfig* _config = nullptr;
    Infrastructure::IPlayerDataController* _dataController = nullptr;
    Engine::Prefs* prefs_ = nullptr;
    Engine::Ref<Engine::Transform> spawnPoint;
    const Configs::BalanceConfig* balanceConfig = nullptr;

    // The record as saved now (read again on every call).
    const HelpersData& Data();

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Start() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    std::string SaveDataKey() const;
    void Load();
    void AddHelper(const CraftResource* res);
    void Save();

    HelpersData _data;
    // The saved text could not be read: it is kept aside before the first write replaces it.
    bool unreadable_ = false;
};

}  // namespace Game::Scripts::InteractiveObjects
