/*
 * Counts down while the player stands in the trigger, then empties the inventory and asks for the
 * next level. The trigger handlers only set the flag and add time; Update does the rest.
 */
#include "world/BuildingPortal.h"

#include "data/IInventoryController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "game/ISceneController.h"

namespace Game::Scripts::InteractiveObjects {

void BuildingPortal::Inject(Engine::Container& container) {
    _sceneController = container.Resolve<Game::Infrastructure::ISceneController>();
    _inventoryController = container.Resolve<IInventoryController>();
}

void BuildingPortal::OnTriggerEnter(Engine::Collider& other) {
    if (!IsPlayer(other)) return;
    isTeleporting = true;
    // Added to what is left over: stepping out after 0.5 seconds keeps 1.5, so the next entry
    // needs 3.5.
    dt += kStaySeconds;
}

void BuildingPortal::OnTriggerExit(Engine::Collider& other) {
    if (!IsPlayer(other)) return;
    isTeleporting = false;
}

void BuildingPortal::Update() {
    if (!isTeleporting) return;
    dt -= world().deltaTime();
    if (dt < 0) {
        if (_inventoryController) {
            _inventoryController->ClearInventory();
            _inventoryController->ClearItems();
        }
        if (_sceneController) _sceneController->NextLevel();
        // Ends the countdown, so one stay asks for one level change; another needs a new entry.
        isTeleporting = false;
    }
}

}  // namespace Game::Scripts::InteractiveObjects

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::InteractiveObjects::BuildingPortal, BuildingPortal)
