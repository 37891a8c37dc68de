#pragma once

#include <memory>
#include <vector>

#include "characters/CharacterController.h"
#include "enemies/IEnemySpawner.h"
#include "engine/core/Ref.h"
#include "engine/events/Disposable.h"
#include "engine/events/Subject.h"
#include "engine/math/Math.h"

namespace Engine {
class Container;
class Transform;
}  // namespace Engine
namespace Harrowmede::Infrastructure {
class LevelEvents;
}
namespace Game::UI {
class UIGamePlayScreen;
}

namespace Game::Scripts::InteractiveObjects {

// Fills opened zones with enemies and replaces each one that dies, so a zone never runs dry. One per
// level scene, shared by all its zones; a plain service, not a scene component.
class EnemySpawner : public IEnemySpawner {
public:
    explicit EnemySpawner(Character::CharacterController::Factory& enemyFactory);
    ~EnemySpawner() override;

    Engine::Observable<Engine::Unit>& OnEnemyDead() override { return onEnemyDead_; }
    // Raised when the last living enemy is removed.
    Engine::Observable<Engine::Unit>& OnEnemiesDestroy() { return onEnemiesDestroy_; }

    void Spawn(Engine::Collider* bounds, std::int32_t number, Character::CharacterData data) override;

    // The living enemies, in spawn order.
    const std::vector<Engine::Ref<Character::CharacterController>>& enemies() const {
        return _enemyControllers;
    }

    void Inject(Engine::Container& container);

    // Sets the local scale so that the world scale becomes `globalScale` under any parent.
    static void SetGlobalScale(Engine::Transform& transform, Engine::Vector3 globalScale);

private:
    // What the handlers of one spawned enemy need. The handlers hold only the spawner and this record,
    // which keeps them within a handler's own storage; a record is used again once its enemy is gone
    // (its events can never be raised again), and letting go of its handles then frees the dead
    // enemy's event lists.
    struct Spawned {
        Engine::Ref<Character::CharacterController> unit;
        Engine::Ref<Engine::Collider> zone;
        Character::CharacterData data;
        Engine::Subscription creation, death;
    };
    Spawned& TakeRecord();

    void RemoveUnit(Character::CharacterController* unit);
    Engine::Vector3 RandomPointInBox(Engine::Collider& bounds);
    void AddBar(Character::CharacterController& unit);

    Engine::Subject<Engine::Unit> onEnemyDead_;
    Harrowmede::Infrastructure::LevelEvents* _levelEvents = nullptr;
    Game::UI::UIGamePlayScreen* _gamePlayScreen = nullptr;
    Engine::Subject<Engine::Unit> onEnemiesDestroy_;
    std::vector<Engine::Ref<Character::CharacterController>> _enemyControllers;
    std::vector<std::unique_ptr<Spawned>> records_;
    std::vector<Spawned*> spareRecords_;
    Character::CharacterController::Factory* _enemyFactory;
};

}  // namespace Game::Scripts::InteractiveObjects
