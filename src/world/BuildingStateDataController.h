#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/Building.h"

namespace Engine {
class Prefs;
}
namespace Game::Configs {
struct BalanceConfig;
}
namespace Game::Infrastructure {
class IPlayerDataController;
}
namespace Harrowmede::Infrastructure {
class LevelEvents;
}

namespace Game::Scripts::InteractiveObjects {

class BuildingView;

// Beside a site: gives it its price from its balance table (the level's own when the site names one,
// else the game's), restores a completion saved for the current level and saves a new one under
// "<level><kind>" (for example "0MainTear1"); what is paid into a site before it is finished is saved
// beside it, so a game left halfway keeps the payments.
class BuildingStateDataController : public Engine::Component {
public:
    // Before the view's own start-up, so the view never sees the authored price alone (a zero price
    // there would complete the site before its price arrives).
    static constexpr int kExecutionOrder = -10;

    Game::Infrastructure::IPlayerDataController* _dataController = nullptr;
    const Configs::BalanceConfig* balanceConfig = nullptr;
    Harrowmede::Infrastructure::LevelEvents* _levelEvents = nullptr;
    Building typeOfBuilding = Building::MainTear1;
    Engine::Ref<BuildingView> _buildingView;

    // Binds the view on the same object.
    void SetView();

    int ExecutionOrder() const override { return kExecutionOrder; }
    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Start() override;

    // The saved key for this site in the current level.
    std::string BuildingKey();

private:
    bool IsReady();
    void Save();
    void UpdateBuildingPrice();
    // What was paid into the site so far, under "<level><kind>.paid" (units) and ".paidCoins".
    void SavePayments();
    void RestorePayments();

    Engine::Prefs* prefs_ = nullptr;
    // The price from the balance table, which the saved payments count against; none for a site
    // without a row.
    bool priced_ = false;
    int units_ = 0, coins_ = 0;
};

}  // namespace Game::Scripts::InteractiveObjects
