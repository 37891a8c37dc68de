#pragma once

#include <cstddef>
#include <memory>
#include <new>

#include "game/Enums.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectMemory.h"
#include "engine/core/Ref.h"
#include "fsm/FSM.h"
#include "fsm/IFsmContainer.h"

class DamageDetector;

namespace Engine {
class Animator;
}
namespace Quillfen::Fsm {
class Transition;
}

namespace Game::Scripts::Craft {
class ToolController;
}

namespace Game::Scripts::Character {

class CharacterAnimationController;
class CharacterController;
class WeaponPathController;
namespace States::MiningStates {
class IdleMiningState;
class MiningState;
}  // namespace States::MiningStates

// Swings whenever the damage detector holds a target: an IdleMining/Mining machine stepped every
// frame, with the swing sped up by a matching potion.
class MiningController : public Engine::Component, public Quillfen::Fsm::IFsmContainer {
public:
    MiningController();
    ~MiningController() override;

private:
    // First, and together on one line: everything a frame reads while nothing is in reach, the
    // machine's per-step fields included. A crowd's controllers have each left the cache since
    // their last frame.
    alignas(Engine::ObjectMemory::kLine) bool miningReady_ = false;
    // The speed last handed to the swing state, and whether there was one.
    bool speedWritten_ = false;

public:
    bool isMining = false;

private:
    // Not 0 while the machine rests in the idle state with the swing already off: a step would check
    // the one guard, find it false, and ask for what the animator holds, so there is none to take.
    // Cleared by the animator on any change there (see Animator::WatchChanges); kept while no
    // machine anywhere changes shape (State::EditCount, in restEdits_).
    std::uint8_t idleRests_ = 0;
    float writtenSpeed_ = 0;
    // The damage detector's number of entries, kept up to date by the detector that `watched_`
    // names, so a frame with nothing inside need not read the detector at all.
    int contactsSeen_ = 0;
    Engine::LifeHandle watched_;
    std::uint32_t restEdits_ = 0;

public:
    Engine::Ref<DamageDetector> _damageDetector;

private:
    // Held in the component, which every frame reads anyway, rather than in an allocation of its
    // own; its per-step fields lead it, so they end the line above.
    mutable Quillfen::Fsm::FSM _miningFSM;
    DamageDetector* watchedDetector_ = nullptr;
    // The animator holding idleRests_, so it can be handed back.
    Engine::Ref<Engine::Animator> restWatch_;
    std::shared_ptr<Quillfen::Fsm::Transition> idleToMining_;

public:
    Engine::Ref<Craft::ToolController> _toolController;
    Engine::Ref<CharacterAnimationController> _animationController;
    Engine::Ref<CharacterController> _characterController;
    Engine::Ref<WeaponPathController> _weaponPathController;

    ::Game::UI::PotionType currentPotion = ::Game::UI::PotionType::None;
    // The potion's speed multiplier.
    float counter = 0;

    void Potion(::Game::UI::PotionType potionType, float count);
    // The animator speed the swing runs at this frame (0 before the first frame).
    float swingSpeed() const;
    // None before Start.
    Quillfen::Fsm::FSM* Fsm() const override { return miningReady_ ? &_miningFSM : nullptr; }

    void Inject(Engine::Container& container) override;

    // Laid out by the line (the per-frame block), so its memory comes by the line from the object
    // memory, beside the rest of its character's objects.
    static void* operator new(std::size_t size, std::align_val_t) { return Engine::ObjectMemory::AllocateLines(size); }
    static void operator delete(void* block, std::size_t size, std::align_val_t) noexcept {
        Engine::ObjectMemory::FreeLines(block, size);
    }
    void Start() override;
    void Update() override;

private:
    bool IsMining() const { return isMining; }
    bool IsNotMining() const { return !isMining; }
    float SwingSpeed(int contacts) const;

    // The detector's entries, through the detector (watching it when it is a new one).
    int ReadContacts();
    // After a step that left the machine idle: rests it when the step had nothing else to do.
    void TryRest();

    std::shared_ptr<States::MiningStates::IdleMiningState> _idleMiningState;
    std::shared_ptr<States::MiningStates::MiningState> _miningState;
};

}  // namespace Game::Scripts::Character
