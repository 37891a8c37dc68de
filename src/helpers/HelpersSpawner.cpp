/*
 * Creates a helper through the factory, then assigns its resource and its place; a failed build
 * only logs a warning.
 */
#include "helpers/HelpersSpawner.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "helpers/HelperController.h"

namespace Game::Scripts::InteractiveObjects {

void HelpersSpawner::SpawnUnit(const CraftResource* res, Engine::Transform* spawnPoint) {
    Character::HelperController* helper = _helperFactory->Create();
    if (!helper) {
        Engine::Log::Warning("HelpersSpawner: the helper template could not be built");
        return;
    }
    // Must happen before the helper's Start, which builds its states from this target.
    helper->SetupTarget(res);
    if (spawnPoint) helper->PlaceAt(spawnPoint->position());
}

}  // namespace Game::Scripts::InteractiveObjects
