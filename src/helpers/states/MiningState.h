#pragma once

#include "engine/core/Ref.h"
#include "fsm/State.h"

namespace Game::Scripts::Character {
class CharacterAnimationController;
}

namespace Game::Scripts::Character::States::HelperStates {

// Swinging at the prop it walked to. The swing is for show: the yield runs on its own clock.
class MiningState : public Quillfen::Fsm::State {
public:
    explicit MiningState(Engine::Ref<CharacterAnimationController> animationController, float& frameTime);

    // Seconds spent in the state since it was entered.
    float outTimer = 0;

protected:
    void OnEnable() override;
    bool OnUpdate() override;
    void OnDisable() override;

private:
    Engine::Ref<CharacterAnimationController> _animationController;
    const float& frameTime_;
};

}  // namespace Game::Scripts::Character::States::HelperStates
