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

namespace Game::Infrastructure {
class IPlayerDataController;
}

namespace Game::Scripts::InteractiveObjects {

class ResourcePropsElement;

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

    ~ResourceElement() override;

    // Sends the pickup flying at once whenever `collector` walks faster than a stroll, until the
    // pickup goes.
    void WatchCollector(Character::CharacterController& collector);
    // The prop credited with the pickup's unit on arrival, before the arrival signal is raised; the
    // prop lets go (SetRewardFrom(nullptr)) should it go first.
    void SetRewardFrom(ResourcePropsElement* prop) { rewardFrom_ = prop; }
    // The player's purse, given one coin on arrival, before the arrival signal is raised (a coin
    // dropped by a zombie): credited here, no subscription is made per coin.
    void SetCoinTo(Infrastructure::IPlayerDataController* money) { coinTo_ = money; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Routine MoveToSource();
    void Arrive();
    void Detach();

    Engine::Subject<Engine::Unit> onElementMovementEnd_;
    bool arrived_ = false;
    // Held here rather than in the component's disposables: a pickup made at every hit keeps its
    // one handle without a list of its own.
    Engine::Subscription collectorMoving_;
    ResourcePropsElement* rewardFrom_ = nullptr;
    Infrastructure::IPlayerDataController* coinTo_ = nullptr;
};

}  // namespace Game::Scripts::InteractiveObjects
