#include "characters/BuilderController.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/physics/Collider.h"
#include "world/BuildingView.h"
#include "world/CameraController.h"

namespace Game::Scripts::Character {

void BuilderController::Inject(Engine::Container& container) {
    _cameraController = container.Resolve<CameraController>();
}

void BuilderController::ResetPace() {
    delay = kWarmUp;
    numberOfRes = 1;
    dt = kStartInterval;
}

void BuilderController::OnTriggerEnter(Engine::Collider&) {
    ResetPace();
}

void BuilderController::Update() {
    const float frame = world().deltaTime();
    _timer = std::max(_timer - frame, 0.f);
    delay -= frame;
}

void BuilderController::OnTriggerStay(Engine::Collider& other) {
    if (delay > 0) return;
    if (_cameraController && _cameraController->IsObserve) ResetPace();
    auto* site = other.gameObject().GetComponent<InteractiveObjects::BuildingView>();
    if (!site) return;
    if (_timer > 0) return;
    for (int i = 0; i < numberOfRes; ++i) site->TryAddResource();
    _timer += dt;
    dt *= 0.5f;
    // Inside a physics step the clock reads the step's length: once the interval is shorter, the
    // timer cannot hold payments back any more, so each tick pays more steps instead.
    if (dt < world().deltaTime()) numberOfRes += 1;
    numberOfRes = std::min(numberOfRes, kMostSteps);
}

}  // namespace Game::Scripts::Character

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::Character::BuilderController, BuilderController)
