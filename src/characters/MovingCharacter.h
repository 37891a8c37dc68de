#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/core/Ref.h"
#include "engine/events/Subject.h"
#include "fsm/FSM.h"
#include "fsm/IFsmContainer.h"

namespace Engine {
class CharacterMover;
class Transform;
}  // namespace Engine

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
    // First, and together: what a frame's input and every physics step read. A crowd's characters
    // have each left the cache since their last step, so every line spared is a wait spared.
    MovementInput onMovement_;
    bool movementReady_ = false;

public:
    // The current knock-back velocity.
    Engine::Vector3 impact{};
    // Authored.
    Engine::Ref<Engine::CharacterMover> characterController;

private:
    // The machine's per-step fields lead its object, so they follow on from the ones above.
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

protected:
    void SetupMovement();
    float _defaultSpeed = 0;

private:
    bool IsRunInput() const;
    bool IsIdleInput() const;
    void Impact();
    void Gravity();

    std::shared_ptr<States::MovementStates::IdleState> _idleState;
    std::shared_ptr<States::MovementStates::RunState> _runState;
};

}  // namespace Game::Scripts::Character
