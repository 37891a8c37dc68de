/*
 * Switches the attack animation off on every update, not once on entry; MiningState leaves it on
 * when it exits, so this state's first update is what ends the swing.
 */
#include "characters/states/mining/IdleMiningState.h"

#include "characters/CharacterAnimationController.h"

namespace Game::Scripts::Character::States::MiningStates {

IdleMiningState::IdleMiningState(Engine::Ref<CharacterAnimationController> animationController)
    : State(""), _animationController(std::move(animationController)) {}

bool IdleMiningState::OnUpdate() {
    if (CharacterAnimationController* animation = _animationController.Get())
        animation->AttackAnimation(false);
    return false;
}

}  // namespace Game::Scripts::Character::States::MiningStates
