#pragma once

#include "world/ClassBuilding.h"

namespace Game::Infrastructure {
class ISceneController;
}
namespace Game::Scripts {
class IInventoryController;
}

namespace Game::Scripts::InteractiveObjects {

// The way to the next level: two seconds inside empty the inventory and load the next level. Time
// spent inside is kept when the player steps out, and every entry adds two more seconds.
class BuildingPortal : public ClassBuilding {
public:
    static constexpr float kStaySeconds = 2.f;

    Game::Infrastructure::ISceneController* _sceneController = nullptr;
    IInventoryController* _inventoryController = nullptr;
    float dt = 0;
    bool isTeleporting = false;

    void Inject(Engine::Container& container) override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    void Update() override;
};

}  // namespace Game::Scripts::InteractiveObjects
