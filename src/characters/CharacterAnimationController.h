#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/Component.h"
#include "engine/core/ObjectMemory.h"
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
public:
    // Identifiers of the animator parameters, computed once.
    static const int Speed;
    static const int Attack;

    // The character's animator; when not authored, the first one on this object or below it.
    // On a line of its own with the copies below: a write that changes nothing reads that line and
    // nothing else, not even the animator's entry in the life table.
    alignas(Engine::ObjectMemory::kLine) Engine::Ref<Engine::Animator> _animator;

private:
    // The animator whose watch holds `written_`. While `written_` is not 0 it is alive (going, it
    // clears the byte), so `_animator` naming the same object (the same life token) is that
    // animator, known without looking it up.
    Engine::Ref<Engine::Animator> watched_;
    float writtenSpeed_ = 0.f;
    float writtenAnimatorSpeed_ = 0.f;
    std::uint8_t written_ = 0;  // which copies stand, cleared by the animator
    bool writtenAttack_ = false;

public:
    ~CharacterAnimationController() override;
    void VisitFields(Engine::FieldVisitor& v) override;
    void Awake() override;

    void MovementAnimation(float speed);
    // Layer 1 holds the swing: full weight while attacking, none otherwise.
    void AttackAnimation(bool isAttack);
    void SetAnimatorSpeed(float speed);
    // The animator on which AttackAnimation(isAttack) would change nothing now, as this controller
    // knows from its own copy (so only while it holds that animator's watch), or none.
    Engine::Animator* StandingAttack(bool isAttack) const {
        return Stands(kAttackWritten) && writtenAttack_ == isAttack ? watched_.Get() : nullptr;
    }

    // Laid out by the line, so its memory comes by the line from the object memory, beside the
    // rest of its character's objects.
    static void* operator new(std::size_t size, std::align_val_t) { return Engine::ObjectMemory::AllocateLines(size); }
    static void operator delete(void* block, std::size_t size, std::align_val_t) noexcept {
        Engine::ObjectMemory::FreeLines(block, size);
    }

private:
    static constexpr std::uint8_t kSpeedWritten = 1;
    static constexpr std::uint8_t kAttackWritten = 2;
    static constexpr std::uint8_t kAnimatorSpeedWritten = 4;
    // True when `bit`'s copy stands for the animator `_animator` names now.
    bool Stands(std::uint8_t bit) const { return (written_ & bit) && _animator.Token() == watched_.Token(); }
    void Watch(Engine::Animator& animator);
};

}  // namespace Game::Scripts::Character
