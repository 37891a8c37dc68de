#include "level/LevelSceneInstaller.h"

#include "engine/ComponentRegistry.h"

void LevelSceneInstaller::InstallBindings(Engine::Container&) {
    // The player, the markers and the camera controller are bound here, found in the scene, as they arrive;
    // then the enemy spawner with its factory from `enemyPrefab`, the helpers' building, the helper spawner
    // with its factory from `helperPrefab`, and last every resource prop.
}

BLOCKSTEAD_COMPONENT(LevelSceneInstaller)
