#include "characters/CharacterAnimationController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace Game::Scripts::Character {

const int CharacterAnimationController::Speed = Engine::Animator::StringToHash("Speed");
const int CharacterAnimationController::Attack = Engine::Animator::StringToHash("Attack");

CharacterAnimationController::~CharacterAnimationController() {
    if (Engine::Animator* animator = watched_.Get()) animator->UnwatchWrites(&written_);
}

void CharacterAnimationController::VisitFields(Engine::FieldVisitor& v) {
    v("_animator", _animator);
}

void CharacterAnimationController::Awake() {
    if (!_animator) _animator = GetComponentInChildren<Engine::Animator>(true);
}

// Every write is idempotent (the same value again, or the same warning already given), so while
// the animator reports no change since this controller's last write of a value, writing it again
// would change nothing. The copies are only kept while this controller holds the animator's watch:
// losing it, or the animator going, clears them.
void CharacterAnimationController::Watch(Engine::Animator& animator) {
    if (&animator != watched_.Get()) {
        if (Engine::Animator* old = watched_.Get()) old->UnwatchWrites(&written_);
        written_ = 0;
        watched_ = &animator;
    }
    animator.WatchWrites(&written_);
}

void CharacterAnimationController::MovementAnimation(float speed) {
    if (Stands(kSpeedWritten) && Engine::Mathf::Bits(writtenSpeed_) == Engine::Mathf::Bits(speed)) return;
    Engine::Animator* animator = _animator.Get();
    if (!animator) return;
    animator->SetFloat(Speed, speed);
    Watch(*animator);
    written_ |= kSpeedWritten;
    writtenSpeed_ = speed;
}

void CharacterAnimationController::AttackAnimation(bool isAttack) {
    if (Stands(kAttackWritten) && writtenAttack_ == isAttack) return;
    Engine::Animator* animator = _animator.Get();
    if (!animator) return;
    animator->SetLayerWeight(1, isAttack ? 1.f : 0.f);
    animator->SetBool(Attack, isAttack);
    Watch(*animator);
    written_ |= kAttackWritten;
    writtenAttack_ = isAttack;
}

void CharacterAnimationController::SetAnimatorSpeed(float speed) {
    if (Stands(kAnimatorSpeedWritten) && Engine::Mathf::Bits(writtenAnimatorSpeed_) == Engine::Mathf::Bits(speed))
        return;
    Engine::Animator* animator = _animator.Get();
    if (!animator) return;
    animator->SetSpeed(speed);
    Watch(*animator);
    written_ |= kAnimatorSpeedWritten;
    writtenAnimatorSpeed_ = speed;
}

}  // namespace Game::Scripts::Character

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::Character::CharacterAnimationController,
                           CharacterAnimationController)
