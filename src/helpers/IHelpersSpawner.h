#pragma once

namespace Engine {
class Transform;
}

namespace Game::Scripts::InteractiveObjects {

struct CraftResource;

// Puts a new helper for `res` into the level at `spawnPoint`. One per level scene.
class IHelpersSpawner {
public:
    virtual ~IHelpersSpawner() = default;
    virtual void SpawnUnit(const CraftResource* res, Engine::Transform* spawnPoint) = 0;
};

}  // namespace Game::Scripts::InteractiveObjects
