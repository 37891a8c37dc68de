/*
 * Turns the attack animation on at entry, then passes realSpeed to the animator on every update,
 * so a speed set through SpeedIncrement shows at the next update without re-entering the state.
 */
#include "characters/states/mining/MiningState.h"

#include "characters/CharacterAnimationController.h"
#include "characters/WeaponPathController.h"

namespace Game::Scripts::Character::States::MiningStates {

MiningState::MiningState(Engine::Ref<CharacterAnimationController> animationController,
                         Engine::Ref<WeaponPathController> weaponPathController)
    : State(""),
      _animationController(std::move(animationController)),
      _weaponPathController(std::move(weaponPathController)) {}

void MiningState::OnEnable() {
    if (CharacterAnimationController* animation = _animationController.Get())
        animation->AttackAnimation(true);
}

bool MiningState::OnUpdate() {
    if (CharacterAnimationController* animation = _animationController.Get())
        animation->SetAnimatorSpeed(realSpeed);
    return false;
}

// Puts the animator back to 1 so that a swing speed of, say, 2 does not carry over into later
// animations. The attack animation itself stays on here.
void MiningState::OnDisable() {
    if (CharacterAnimationController* animation = _animationController.Get()) animation->SetAnimatorSpeed(1);
    if (WeaponPathController* path = _weaponPathController.Get()) path->EndLine();
}

}  // namespace Game::Scripts::Character::States::MiningStates
