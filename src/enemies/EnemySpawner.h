#pragma once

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
    void RemoveUnit(Character::CharacterController* unit);
    Engine::Vector3 RandomPointInBox(Engine::Collider& bounds);
    void AddBar(Character::CharacterController& unit);

    Engine::Subject<Engine::Unit> onEnemyDead_;
    Harrowmede::Infrastructure::LevelEvents* _levelEvents = nullptr;
    Game::UI::UIGamePlayScreen* _gamePlayScreen = nullptr;
    Engine::Subject<Engine::Unit> onEnemiesDestroy_;
    std::vector<Engine::Ref<Character::CharacterController>> _enemyControllers;
    Engine::CompositeDisposable disposable;
    Character::CharacterController::Factory* _enemyFactory;
};

}  // namespace Game::Scripts::InteractiveObjects
