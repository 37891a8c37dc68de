/*
 * Implements the helper-spawning interface on top of a factory, so callers need not know how a
 * helper is built.
 */
#pragma once

#include "engine/di/Container.h"
#include "helpers/IHelpersSpawner.h"

namespace Game::Scripts::Character {
class HelperController;
}

namespace Game::Scripts::InteractiveObjects {

// Makes helpers from the level's helper template.
class HelpersSpawner final : public IHelpersSpawner {
public:
    // Taking a reference keeps _helperFactory from being null, so SpawnUnit uses it unchecked.
    explicit HelpersSpawner(Engine::Factory<Character::HelperController>& helperFactory)
        : _helperFactory(&helperFactory) {}

    void SpawnUnit(const CraftResource* res, Engine::Transform* spawnPoint) override;

private:
    // Not owned: the factory must outlive this spawner.
    Engine::Factory<Character::HelperController>* _helperFactory;
};

}  // namespace Game::Scripts::InteractiveObjects
