#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/animation/Animator.h"

namespace Game::Scripts::Character {

// Puts the hands on the tool by inverse kinematics while it is switched on.
class HandPlacer : public Engine::Component, public Engine::IAnimatorIKReceiver {
public:
    // Off by default (`ikActive`, the receiver's own switch, which the IK pass reads first): while
    // it is off, this component takes no pass.
    HandPlacer() { ikActive = false; }

    Engine::Ref<Engine::Transform> leftHandTarget;
    Engine::Ref<Engine::Transform> rightHandTarget;
    // When not authored, the animator on this object.
    Engine::Ref<Engine::Animator> _animator;

    void VisitFields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnAnimatorIK(int layerIndex) override;
};

}  // namespace Game::Scripts::Character
