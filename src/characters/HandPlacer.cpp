#include "characters/HandPlacer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace Game::Scripts::Character {

void HandPlacer::VisitFields(Engine::FieldVisitor& v) {
    v("leftHandTarget", leftHandTarget)("rightHandTarget", rightHandTarget)("_animator", _animator)(
        "ikActive", ikActive);
}

void HandPlacer::Awake() {
    if (!_animator) _animator = GetComponent<Engine::Animator>();
}

void HandPlacer::OnAnimatorIK(int) {
    // The switch first: it is off for almost every character, and it costs no look-up.
    if (!ikActive) return;
    Engine::Animator* animator = _animator.Get();
    if (!animator) return;
    // Positions only: the hands keep the rotation the animation gives them.
    if (Engine::Transform* right = rightHandTarget.Get()) {
        animator->SetIKPositionWeight(Engine::AvatarIKGoal::RightHand, 1);
        animator->SetIKPosition(Engine::AvatarIKGoal::RightHand, right->position());
    }
    if (Engine::Transform* left = leftHandTarget.Get()) {
        animator->SetIKPositionWeight(Engine::AvatarIKGoal::LeftHand, 1);
        animator->SetIKPosition(Engine::AvatarIKGoal::LeftHand, left->position());
    }
}

}  // namespace Game::Scripts::Character

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::Character::HandPlacer, HandPlacer)
