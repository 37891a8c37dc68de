/*
 * Declares the standing state of the movement machine, which acts only when entered.
 */
#pragma once

#include "engine/core/Ref.h"
#include "fsm/State.h"

namespace Game::Scripts::Character {
class CharacterAnimationController;
}

namespace Game::Scripts::Character::States::MovementStates {

// Standing still: the walk animation rests.
class IdleState : public Quillfen::Fsm::State {
public:
    explicit IdleState(Engine::Ref<CharacterAnimationController> animationController);

protected:
    void OnEnable() override;
    // MovingCharacter may skip steps while the machine rests in this state, so work added here
    // would not run reliably.
    bool OnUpdate() override { return false; }
    void OnDisable() override {}

private:
    Engine::Ref<CharacterAnimationController> _animationController;
};

}  // namespace Game::Scripts::Character::States::MovementStates
