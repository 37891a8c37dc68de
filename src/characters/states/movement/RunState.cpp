/*
 * Moves the character by the current input, plays the run animation and turns the view to face the
 * way it goes, once per step. The input is read through a reference to the owner's vector, so a
 * newly raised value is used without any call into this state. The mover, animation and view are
 * each optional, and a missing one does not stop the others.
 */
#include "characters/states/movement/RunState.h"

#include "characters/CharacterAnimationController.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterMover.h"

namespace Game::Scripts::Character::States::MovementStates {

RunState::RunState(Engine::Ref<Engine::CharacterMover> characterController,
                   Engine::Ref<CharacterAnimationController> animationController,
                   const Engine::Vector2& movement, float speed, Engine::Ref<Engine::Transform> characterView)
    : State(""),
      _characterController(std::move(characterController)),
      _animationController(std::move(animationController)),
      _movementVector(movement),
      _speed(speed),
      _characterView(std::move(characterView)) {}

void RunState::OnEnable() {
    if (Engine::CharacterMover* mover = _characterController.Get()) mover->SetEnabled(true);
}

bool RunState::OnUpdate() {
    // Input y becomes world z: input (0.6, 0.8) at speed 0.5 moves the character by {0.3, 0, 0.4}.
    const float x = _movementVector.x, y = _movementVector.y;
    // A distance per physics step, not per second: the configured speed already is one.
    if (Engine::CharacterMover* mover = _characterController.Get()) mover->Move({x * _speed, 0, y * _speed});
    if (CharacterAnimationController* animation = _animationController.Get()) animation->MovementAnimation(1);
    if (Engine::Transform* view = _characterView.Get()) {
        const Engine::Vector3 direction{x, 0, y};
        // Zero input has no direction, so the view keeps its last facing.
        if (direction.sqrMagnitude() > 0) {
            // Transform::LookAt at the point one input ahead, with the view's position worked out
            // once instead of twice.
            const Engine::Vector3 at = view->position();
            // Not a plain copy of direction: far from the origin, float rounding can swallow a
            // tiny input. Near 1000, floats lie about 0.00006 apart, so 0.00001 vanishes.
            const Engine::Vector3 look = (at + direction) - at;
            // Compares squared length, so a look shorter than 0.000001 leaves the rotation alone.
            if (!(look.sqrMagnitude() < 1e-12f))
                view->SetRotation(Engine::Quaternion::LookRotation(look, Engine::Vector3::up()));
        }
    }
    return false;
}

}  // namespace Game::Scripts::Character::States::MovementStates
