/*
 * Plays the swing animation while the helper is at its prop and adds up the time spent there;
 * leaving the state stops the swing.
 */
#include "helpers/states/MiningState.h"

#include "characters/CharacterAnimationController.h"

namespace Game::Scripts::Character::States::HelperStates {

// The frame time is kept by reference, so each update reads its current value, and the variable
// must outlive this state.
MiningState::MiningState(Engine::Ref<CharacterAnimationController> animationController, float& frameTime)
    : State(""), _animationController(std::move(animationController)), frameTime_(frameTime) {}

void MiningState::OnEnable() {
    outTimer = 0;
    if (CharacterAnimationController* animation = _animationController.Get()) {
        animation->MovementAnimation(0);
        animation->AttackAnimation(true);
    }
}

bool MiningState::OnUpdate() {
    outTimer += frameTime_;
    return false;
}

void MiningState::OnDisable() {
    if (CharacterAnimationController* animation = _animationController.Get())
        animation->AttackAnimation(false);
}

}  // namespace Game::Scripts::Character::States::HelperStates
