#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/animation/Animator.h"

namespace Game::Scripts::Character {

// Sets a character's animator parameters: "Speed" for walking, layer 1 and "Attack" for swinging,
// and the animator's playback speed.
// The states call it every frame with what they want shown, nearly always what the animator holds
// already: a value this controller wrote and the animator has not seen change since (it clears
// `written_` on any change, see Animator::WatchWrites) is not written again, so an idle character's
// update leaves its animator's lines alone.
class CharacterAnimationController : public Engine::Component {
    // The animator whose watch holds `written_`, so the watch can be handed back when this goes.
    // Read only then and when the animator changes: first, on the line the component's own
    // fields end, so that `_animator` and the copies below share the next one.
    Engine::Ref<Engine::Animator> watched_;

public:
    // Identifiers of the animator parameters, computed once.
    static const int Speed;
    static const int Attack;

    // The character's animator; when not authored, the first one on this object or below it.
    Engine::Ref<Engine::Animator> _animator;

    ~CharacterAnimationController() override;
    void VisitFields(Engine::FieldVisitor& v) override;
    void Awake() override;

    void MovementAnimation(float speed);
    // Layer 1 holds the swing: full weight while attacking, none otherwise.
    void AttackAnimation(bool isAttack);
    void SetAnimatorSpeed(float speed);

private:
    static constexpr std::uint8_t kSpeedWritten = 1;
    static constexpr std::uint8_t kAttackWritten = 2;
    static constexpr std::uint8_t kAnimatorSpeedWritten = 4;
    void Watch(Engine::Animator& animator);

    Engine::Animator* watching_ = nullptr;  // watched_, as a plain pointer beside `_animator`
    float writtenSpeed_ = 0.f;
    float writtenAnimatorSpeed_ = 0.f;
    std::uint8_t written_ = 0;  // which copies stand, cleared by the animator
    bool writtenAttack_ = false;
};

}  // namespace Game::Scripts::Character
