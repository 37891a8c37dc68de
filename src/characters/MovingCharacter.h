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

// Walks a character on the ground from a stream of 2D inputs (x is world x, y is world z) through an
// Idle/Run machine stepped every physics step, with a decaying knock-back and a constant fall.
class MovingCharacter : public Engine::Component, public Quillfen::Fsm::IFsmContainer {
public:
    MovingCharacter();
    ~MovingCharacter() override;

    // Authored.
    Engine::Ref<CharacterAnimationController> animationController;
    Engine::Ref<Engine::CharacterMover> characterController;
    Engine::Ref<Engine::Transform> characterView;
    // A distance per physics step while running.
    float speed = 10;
    float mass = 10;
    float force = 150;

    // The current knock-back velocity.
    Engine::Vector3 impact{};

    // The movement input; callers raise it, typically once a frame.
    Engine::Subject<Engine::Vector2>& OnMovement() { return onMovement_; }

    // Run speed = default x scale; never compounds.
    void ScaleSpeed(float scale);
    void DefaultSpeed();
    // Pushes the character backwards and up, replacing any knock-back in progress.
    void AddImpact();

    float defaultSpeed() const { return _defaultSpeed; }
    // The speed the run state moves with (0 before start-up).
    float runSpeed() const;
    Engine::Vector2 movement() const { return _movement; }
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

    Engine::Subject<Engine::Vector2> onMovement_;
    Engine::Vector2 _movement{};
    mutable Quillfen::Fsm::FSM _movementFsm;
    std::shared_ptr<States::MovementStates::IdleState> _idleState;
    std::shared_ptr<States::MovementStates::RunState> _runState;
    bool movementReady_ = false;
};

}  // namespace Game::Scripts::Character
