#pragma once

#include "data/CraftResource.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Harrowmede::Infrastructure {
class LevelEvents;
}
namespace Game::Configs {
struct InventoryConfig;
}
namespace Game::Infrastructure {
class IPlayerDataController;
}
namespace Game::Scripts {
class IInventoryController;
}

namespace Game::Scripts::Infrastructure {

// The admin build mode for trying out a level: when switched on in the catalogue it keeps the player
// supplied with coins and with each resource whose zone is open, so everything can be built.
class AdminBuildController : public Engine::Component {
public:
    // Buildings that were complete when the level was saved announce it from their own start-up, and an
    // announcement nobody hears starts no adder. The start-up pass runs in execution order, so starting
    // before every default-ordered component subscribes this controller first.
    static constexpr int kExecutionOrder = -100;

    int ExecutionOrder() const override { return kExecutionOrder; }
    void Inject(Engine::Container& container) override;
    void Start() override;

private:
    Engine::Routine GoldAdder();
    Engine::Routine ResourceAdder(const InteractiveObjects::CraftResource* resource);

    Harrowmede::Infrastructure::LevelEvents* _levelEvents = nullptr;
    const Configs::InventoryConfig* _config = nullptr;
    Game::Infrastructure::IPlayerDataController* _dataController = nullptr;
    IInventoryController* _inventoryController = nullptr;
};

}  // namespace Game::Scripts::Infrastructure
