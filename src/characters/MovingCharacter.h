#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "engine/core/Component.h"
#include "engine/core/ObjectMemory.h"
#include "engine/math/Math.h"
#include "engine/core/Ref.h"
#include "engine/events/Subject.h"
#include "fsm/FSM.h"
#include "fsm/IFsmContainer.h"

namespace Engine {
class CharacterMover;
class Transform;
}  // namespace Engine

namespace Quillfen::Fsm {
class Transition;
}

namespace Game::Scripts::Character {

class CharacterAnimationController;
namespace States::MovementStates {
class IdleState;
class RunState;
}  // namespace States::MovementStates

// The movement input: a stream like any other that also keeps its last value for the character's
// own machine. Raising it writes that value before any listener hears of it, as the character's
// own subscription used to, without going through a subscriber list: most characters' inputs (a
// crowd of zombies) have no other listener.
class MovementInput final : public Engine::Subject<Engine::Vector2> {
public:
    void OnNext(const Engine::Vector2& value) {
        if (kept_) last_ = value;
        Subject::OnNext(value);
    }
    // The last input raised since the character was set up; zero before.
    const Engine::Vector2& last() const { return last_; }

private:
    friend class MovingCharacter;
    Engine::Vector2 last_{};
    bool kept_ = false;
};

// Walks a character on the ground from a stream of 2D inputs (x is world x, y is world z) through an
// Idle/Run machine stepped every physics step, with a decaying knock-back and a constant fall.
class MovingCharacter : public Engine::Component, public Quillfen::Fsm::IFsmContainer {
public:
    MovingCharacter();
    ~MovingCharacter() override;

private:
    // First, on a line of their own: the input, which a frame's input writes and every physics step
    // reads, and what else a step reads first. A crowd's characters have each left the cache since
    // their last step, so every line spared is a wait spared: the input's writer reads this line
    // alone.
    alignas(Engine::ObjectMemory::kLine) MovementInput onMovement_;
    bool movementReady_ = false;
    // Not 0 while the machine stands in the idle state, whose step does nothing but check the one
    // guard: with the input below the threshold there is no step to take. Kept while no machine
    // anywhere changes shape (State::EditCount, in restEdits_).
    std::uint8_t idleRests_ = 0;

public:
    // The current knock-back velocity.
    Engine::Vector3 impact{};

private:
    std::uint32_t restEdits_ = 0;

public:
    // Authored. On the next line with the machine's per-step fields, which lead its object: the
    // rest of what a physics step reads of this component.
    alignas(Engine::ObjectMemory::kLine) Engine::Ref<Engine::CharacterMover> characterController;

private:
    mutable Quillfen::Fsm::FSM _movementFsm;

public:
    Engine::Ref<CharacterAnimationController> animationController;
    Engine::Ref<Engine::Transform> characterView;
    // A distance per physics step while running.
    float speed = 10;
    float mass = 10;
    float force = 150;

    // The movement input; callers raise it, typically once a frame.
    MovementInput& OnMovement() { return onMovement_; }

    // Run speed = default x scale; never compounds.
    void ScaleSpeed(float scale);
    void DefaultSpeed();
    // Pushes the character backwards and up, replacing any knock-back in progress.
    void AddImpact();

    float defaultSpeed() const { return _defaultSpeed; }
    // The speed the run state moves with (0 before start-up).
    float runSpeed() const;
    Engine::Vector2 movement() const { return onMovement_.last(); }
    Quillfen::Fsm::FSM* Fsm() const override { return &_movementFsm; }

    void VisitFields(Engine::FieldVisitor& v) override;
    void Start() override;
    void FixedUpdate() override;

    // Laid out by the line, so its memory comes by the line from the object memory, beside the
    // rest of its character's objects.
    static void* operator new(std::size_t size, std::align_val_t) { return Engine::ObjectMemory::AllocateLines(size); }
    static void operator delete(void* block, std::size_t size, std::align_val_t) noexcept {
        Engine::ObjectMemory::FreeLines(block, size);
    }

protected:
    void SetupMovement();
    float _defaultSpeed = 0;

private:
    bool IsRunInput() const;
    bool IsIdleInput() const;
    void Impact();
    void Gravity();

    // After a step that left the machine idle: rests it when the step had nothing else to do.
    void TryRest();

    std::shared_ptr<States::MovementStates::IdleState> _idleState;
    std::shared_ptr<States::MovementStates::RunState> _runState;
    std::shared_ptr<Quillfen::Fsm::Transition> idleToRun_;
};

}  // namespace Game::Scripts::Character
