#include "characters/CharacterAnimationController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace Game::Scripts::Character {

const int CharacterAnimationController::Speed = Engine::Animator::StringToHash("Speed");
const int CharacterAnimationController::Attack = Engine::Animator::StringToHash("Attack");

void CharacterAnimationController::VisitFields(Engine::FieldVisitor& v) {
    v("_animator", _animator);
}

void CharacterAnimationController::Awake() {
    if (!_animator) _animator = GetComponentInChildren<Engine::Animator>(true);
}

void CharacterAnimationController::MovementAnimation(float speed) {
    if (Engine::Animator* animator = _animator.Get()) animator->SetFloat(Speed, speed);
}

void CharacterAnimationController::AttackAnimation(bool isAttack) {
    Engine::Animator* animator = _animator.Get();
    if (!animator) return;
    animator->SetLayerWeight(1, isAttack ? 1.f : 0.f);
    animator->SetBool(Attack, isAttack);
}

void CharacterAnimationController::SetAnimatorSpeed(float speed) {
    if (Engine::Animator* animator = _animator.Get()) animator->SetSpeed(speed);
}

}  // namespace Game::Scripts::Character

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::Character::CharacterAnimationController,
                           CharacterAnimationController)
