#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/animation/Animator.h"

namespace Game::Scripts::Character {

// Sets a character's animator parameters: "Speed" for walking, layer 1 and "Attack" for swinging.
class CharacterAnimationController : public Engine::Component {
public:
    // Identifiers of the animator parameters, computed once.
    static const int Speed;
    static const int Attack;

    // The character's animator; when not authored, the first one on this object or below it.
    Engine::Ref<Engine::Animator> _animator;

    void VisitFields(Engine::FieldVisitor& v) override;
    void Awake() override;

    void MovementAnimation(float speed);
    // Layer 1 holds the swing: full weight while attacking, none otherwise.
    void AttackAnimation(bool isAttack);
    void SetAnimatorSpeed(float speed);
};

}  // namespace Game::Scripts::Character
