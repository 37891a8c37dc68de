#pragma once

#include "engine/core/Ref.h"
#include "fsm/State.h"

namespace Game::Scripts::Character {
class CharacterAnimationController;
}

namespace Game::Scripts::Character::States::MiningStates {

// Nothing in reach: the swing layer stays off.
class IdleMiningState : public Quillfen::Fsm::State {
public:
    explicit IdleMiningState(Engine::Ref<CharacterAnimationController> animationController);

    // Whom each step tells to keep the swing off.
    CharacterAnimationController* animationController() const { return _animationController.Get(); }

protected:
    void OnEnable() override {}
    bool OnUpdate() override;
    void OnDisable() override {}

private:
    Engine::Ref<CharacterAnimationController> _animationController;
};

}  // namespace Game::Scripts::Character::States::MiningStates
