#pragma once

#include "engine/events/Disposable.h"
#include "engine/math/Math.h"
#include "engine/core/Ref.h"
#include "engine/events/Subject.h"
#include "fsm/State.h"

namespace Engine {
class CharacterMover;
class Transform;
}  // namespace Engine

namespace Game::Scripts::Character {
class CharacterAnimationController;
}

namespace Game::Scripts::Character::States::MovementStates {

// Running along the last input: one displacement of input x speed per physics step.
class RunState : public Quillfen::Fsm::State {
public:
    RunState(Engine::Ref<Engine::CharacterMover> characterController,
             Engine::Ref<CharacterAnimationController> animationController,
             Engine::Observable<Engine::Vector2>& onMovement, float speed,
             Engine::Ref<Engine::Transform> characterView);

    void UpdateSpeed(float newSpeed) { _speed = newSpeed; }
    float speed() const { return _speed; }

protected:
    void OnEnable() override;
    bool OnUpdate() override;
    void OnDisable() override {}
    void OnDispose() override;

private:
    Engine::Ref<Engine::CharacterMover> _characterController;
    Engine::Ref<CharacterAnimationController> _animationController;
    Engine::Vector2 _movementVector{};
    float _speed;
    Engine::Ref<Engine::Transform> _characterView;
    Engine::CompositeDisposable _disposable;
};

}  // namespace Game::Scripts::Character::States::MovementStates
