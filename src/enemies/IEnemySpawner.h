#pragma once

#include <cstdint>

#include "engine/events/Subject.h"
#include "game/CharacterData.h"

namespace Engine {
class Collider;
}

namespace Game::Scripts::InteractiveObjects {

// The level's one enemy spawner: zones ask it to fill their area and it keeps them full.
class IEnemySpawner {
public:
    virtual ~IEnemySpawner() = default;

    // Raised once per enemy removed after its death.
    virtual Engine::Observable<Engine::Unit>& OnEnemyDead() = 0;
    // Creates `number` enemies around the object of `bounds`, each starting from `data`.
    virtual void Spawn(Engine::Collider* bounds, std::int32_t number, Character::CharacterData data) = 0;
};

}  // namespace Game::Scripts::InteractiveObjects
