/*
 * Sets the movement animation to 0 once, on entry, which is enough to undo the 1 that RunState
 * sends on each of its steps.
 */
#include "characters/states/movement/IdleState.h"

#include "characters/CharacterAnimationController.h"

namespace Game::Scripts::Character::States::MovementStates {

IdleState::IdleState(Engine::Ref<CharacterAnimationController> animationController)
    : State(""), _animationController(std::move(animationController)) {}

void IdleState::OnEnable() {
    if (CharacterAnimationController* animation = _animationController.Get()) animation->MovementAnimation(0);
}

}  // namespace Game::Scripts::Character::States::MovementStates
