/*
 * Steers a wandering pig. Start begins a chain of timed legs, each with a new random direction and
 * length, and Update eases the current direction toward it and publishes the result as movement.
 */
#include "enemies/PigController.h"

#include "characters/MovingCharacter.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Game::Scripts::Character {

namespace {
constexpr float kMinLeg = 1.f;
constexpr float kMaxLeg = 3.f;
}  // namespace

void PigController::VisitFields(Engine::FieldVisitor& v) {
    v("_characterController", _characterController);
}

void PigController::Start() {
    if (!_characterController) _characterController = GetComponent<MovingCharacter>();
    ChangeDirection();
}

void PigController::ChangeDirection() {
    Engine::Random& random = world().random();
    dt = random.Range(kMinLeg, kMaxLeg);
    timer = 0;
    targetDirection = random.InsideUnitCircle();
    // Each leg schedules the next one.
    Invoke(dt, [this] { ChangeDirection(); });
}

void PigController::Update() {
    MovingCharacter* c = _characterController.Get();
    if (!c) return;
    // The factor is the elapsed share of the leg: with dt 2 and timer 0.5, a frame closes a
    // quarter of the remaining gap.
    currentDirection += (targetDirection - currentDirection) * Engine::Mathf::Clamp01(timer / dt);
    timer += world().deltaTime();
    c->OnMovement().OnNext(currentDirection);
}

}  // namespace Game::Scripts::Character

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::Character::PigController, PigController)
