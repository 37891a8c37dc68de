#include "characters/MovingCharacter.h"

#include "characters/CharacterAnimationController.h"
#include "characters/states/movement/IdleState.h"
#include "characters/states/movement/RunState.h"
#include "conditions/Condition.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "fsm/Transition.h"

namespace Game::Scripts::Character {

using Quillfen::Conditions::Condition;
using States::MovementStates::IdleState;
using States::MovementStates::RunState;

namespace {
// Below this input length the character stands.
constexpr float kRunThreshold = 0.1f;
// Knock-back at or below this speed no longer moves the character.
constexpr float kImpactRest = 0.2f;
// Fraction of the knock-back lost per second.
constexpr float kImpactDecay = 5.f;
}  // namespace

MovingCharacter::MovingCharacter() = default;
MovingCharacter::~MovingCharacter() = default;

void MovingCharacter::VisitFields(Engine::FieldVisitor& v) {
    v("animationController", animationController)("characterController", characterController);
    v("characterView", characterView)("speed", speed)("mass", mass)("force", force);
}

void MovingCharacter::Start() {
    _defaultSpeed = speed;
    SetupMovement();
}

void MovingCharacter::SetupMovement() {
    // Set-ups that leave these unauthored still get a working character.
    if (!animationController)
        animationController = GetComponentInChildren<CharacterAnimationController>(true);
    if (!characterController) characterController = GetComponentInChildren<Engine::CharacterMover>(true);

    onMovement_.kept_ = true;
    _idleState = std::make_shared<IdleState>(animationController);
    // The run state reads the input this component keeps rather than holding a copy of its own, so
    // its memory is not written on frames without a physics step.
    _runState = std::make_shared<RunState>(characterController, animationController, onMovement_.last(), speed,
                                           characterView);

    auto& states = _movementFsm.StatesCollection;
    states.Add(_idleState).Add(_runState).SetStartState(_idleState.get());
    states.Transitions.From(_idleState).To(_runState).Set(Condition::Get(this, &MovingCharacter::IsRunInput));
    idleToRun_ = _idleState->TransitionsList().back();
    states.Transitions.From(_runState)
        .To(_idleState)
        .Set(Condition::Get(this, &MovingCharacter::IsIdleInput));
    _movementFsm.Initialize();
    movementReady_ = true;
}

bool MovingCharacter::IsRunInput() const {
    return onMovement_.last().magnitude() >= kRunThreshold;
}
bool MovingCharacter::IsIdleInput() const {
    return onMovement_.last().magnitude() < kRunThreshold;
}

void MovingCharacter::FixedUpdate() {
    if (!movementReady_) return;
    if (!idleRests_ || restEdits_ != Quillfen::Fsm::State::EditCount() || IsRunInput()) {
        idleRests_ = 0;
        _movementFsm.Update();
        if (!IsRunInput()) TryRest();
    }
    Impact();
    Gravity();
}

void MovingCharacter::TryRest() {
    // The step from here would be: no ancestors, the one guard (false below the threshold), then the
    // idle state's update, which does nothing.
    IdleState* idle = _idleState.get();
    if (_movementFsm.StateCurrent() != idle || idle->GetParent()) return;
    const auto& edges = idle->TransitionsList();
    if (edges.size() != 1 || edges.front() != idleToRun_) return;
    idleRests_ = 1;
    restEdits_ = Quillfen::Fsm::State::EditCount();
}

void MovingCharacter::Impact() {
    const float dt = world().deltaTime();
    if (impact.magnitude() > kImpactRest) {
        if (Engine::CharacterMover* mover = characterController.Get()) mover->Move(impact * dt);
    }
    impact = impact + (Engine::Vector3::zero() - impact) * Engine::Mathf::Clamp01(kImpactDecay * dt);
}

void MovingCharacter::Gravity() {
    // A constant fall: the pull is a velocity, not an acceleration.
    if (Engine::CharacterMover* mover = characterController.Get())
        mover->Move(mover->physicsWorld().gravity() * world().deltaTime());
}

void MovingCharacter::AddImpact() {
    const Engine::Vector3 f = characterView ? characterView->forward() : transform().forward();
    impact = (Engine::Vector3::up() - f) * force / mass;
}

void MovingCharacter::ScaleSpeed(float scale) {
    speed = _defaultSpeed * scale;
    if (_runState) _runState->UpdateSpeed(speed);
}

void MovingCharacter::DefaultSpeed() {
    speed = _defaultSpeed;
    if (_runState) _runState->UpdateSpeed(speed);
}

float MovingCharacter::runSpeed() const {
    return _runState ? _runState->speed() : 0.f;
}

}  // namespace Game::Scripts::Character

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::Character::MovingCharacter, MovingCharacter)
