#include "level/LevelSceneInstaller.h"

#include "characters/PlayerController.h"
#include "engine/core/ComponentRegistry.h"
#include "world/ResourcePropsElement.h"

void LevelSceneInstaller::InstallBindings(Engine::Container& container) {
    container.BindAllFromScene<Game::Scripts::Character::PlayerController>(scene());
    // The markers, the camera controller, the spawners with their factories and the helpers' building
    // are bound here, in that order, as they arrive.
    container.BindAllFromScene<Game::Scripts::InteractiveObjects::ResourcePropsElement>(scene());
}

BLOCKSTEAD_COMPONENT(LevelSceneInstaller)
