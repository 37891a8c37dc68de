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
    // A frame of the swing reads these two: on a cache line of their own rather than across the
    // end of the state's fields and the next line.
    alignas(64) Engine::Ref<CharacterAnimationController> _animationController;
    float realSpeed = 0;
    Engine::Ref<WeaponPathController> _weaponPathController;
};

}  // namespace Game::Scripts::Character::States::MiningStates
