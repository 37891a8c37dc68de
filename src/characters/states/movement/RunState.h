#pragma once

#include "engine/math/Math.h"
#include "engine/core/Ref.h"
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
    // `movement` is the character's last input, read at every step: it must outlive this state, as
    // the character that owns both the input and the machine does.
    RunState(Engine::Ref<Engine::CharacterMover> characterController,
             Engine::Ref<CharacterAnimationController> animationController, const Engine::Vector2& movement,
             float speed, Engine::Ref<Engine::Transform> characterView);

    void UpdateSpeed(float newSpeed) { _speed = newSpeed; }
    float speed() const { return _speed; }

protected:
    void OnEnable() override;
    bool OnUpdate() override;
    void OnDisable() override {}

private:
    // A step reads all of these: on a cache line of their own rather than across the end of the
    // state's fields and the next line.
    alignas(64) Engine::Ref<Engine::CharacterMover> _characterController;
    Engine::Ref<CharacterAnimationController> _animationController;
    const Engine::Vector2& _movementVector;
    float _speed;
    Engine::Ref<Engine::Transform> _characterView;
};

}  // namespace Game::Scripts::Character::States::MovementStates
