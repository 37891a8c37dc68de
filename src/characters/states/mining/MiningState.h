#pragma once

#include "engine/core/Ref.h"
#include "fsm/State.h"

namespace Game::Scripts::Character {
class CharacterAnimationController;
class WeaponPathController;
}  // namespace Game::Scripts::Character

namespace Game::Scripts::Character::States::MiningStates {

// Swinging: the attack layer plays at the speed the controller writes every frame.
class MiningState : public Quillfen::Fsm::State {
public:
    static constexpr float DefaultSpeed = 1;

    MiningState(Engine::Ref<CharacterAnimationController> animationController,
                Engine::Ref<WeaponPathController> weaponPathController);

    void SpeedIncrement(float count) { realSpeed = count; }
    void SetSpeedDefault() { realSpeed = DefaultSpeed; }
    float speed() const { return realSpeed; }

protected:
    void OnEnable() override;
    bool OnUpdate() override;
    void OnDisable() override;

private:
    Engine::Ref<CharacterAnimationController> _animationController;
    Engine::Ref<WeaponPathController> _weaponPathController;
    float realSpeed = 0;
};

}  // namespace Game::Scripts::Character::States::MiningStates
