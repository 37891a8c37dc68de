#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/events/Subject.h"

namespace Engine {
class Collider;
class Rigidbody;
}  // namespace Engine

namespace Game::Scripts::Character {
class CharacterController;
}

namespace Game::Scripts::InteractiveObjects {

// The pickup that pops out of a prop or a killed enemy: thrown up with a spin, it lies for a moment,
// then flies to its collector and vanishes there with a signal. Whoever spawned it credits the reward.
class ResourceElement : public Engine::Component {
public:
    // Raised once, on arrival.
    Engine::Observable<Engine::Unit>& OnElementMovementEnd() { return onElementMovementEnd_; }

    // The collector, set by the spawner right after creation.
    Engine::Ref<Character::CharacterController> target;
    Engine::Ref<Engine::Rigidbody> rb;
    Engine::Ref<Engine::Collider> collider;
    // Flying to the collector; a spawner sets it to cut the wait short.
    bool _isMove = false;
    // Flight progress factor.
    float timer = 0;

    void Start() override;
    void Update() override;

private:
    Engine::Routine MoveToSource();
    void Arrive();

    Engine::Subject<Engine::Unit> onElementMovementEnd_;
    bool arrived_ = false;
};

}  // namespace Game::Scripts::InteractiveObjects
