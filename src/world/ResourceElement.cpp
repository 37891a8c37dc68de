#include "world/ResourceElement.h"

#include <utility>

#include "characters/CharacterController.h"
#include "data/IPlayerDataController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "world/ResourcePropsElement.h"

namespace Game::Scripts::InteractiveObjects {

namespace {
constexpr float kThrowSpeed = 2.4f;
constexpr float kSpin = 360.f;
constexpr float kMinWait = 1.f;
constexpr float kMaxWait = 1.5f;
// The flight factor reaches 1, landing the pickup on its goal, after 1 / 2.3 s.
constexpr float kFlightRate = 2.3f;
constexpr float kArrivalDistance = 1.f;
// A collector walking faster than this sends its pickups flying at once.
constexpr float kCollectorMoving = 0.2f;
}  // namespace

ResourceElement::~ResourceElement() {
    Detach();
}

void ResourceElement::OnDestroy() {
    Detach();
}

void ResourceElement::Detach() {
    collectorMoving_.Dispose();
    if (ResourcePropsElement* prop = std::exchange(rewardFrom_, nullptr)) prop->ForgetPickup(*this);
}

void ResourceElement::WatchCollector(Character::CharacterController& collector) {
    collectorMoving_.Dispose();
    // The handle ends with the pickup, so the bare pointer is never called once it is gone; a
    // pointer, unlike a Ref, fits the handler without an allocation of its own.
    collectorMoving_ = collector.OnMovement().Subscribe([this](const Engine::Vector2& input) {
        if (input.magnitude() > kCollectorMoving) _isMove = true;
    });
}

void ResourceElement::Start() {
    rb = GetComponent<Engine::Rigidbody>();
    collider = GetComponent<Engine::Collider>();
    StartRoutine(MoveToSource());
}

Engine::Routine ResourceElement::MoveToSource() {
    Engine::Random& random = world().random();
    if (Engine::Rigidbody* body = rb.Get()) {
        body->AddForce((Engine::Vector3::up() * 2.f + random.InsideUnitSphere()) * kThrowSpeed,
                       Engine::ForceMode::VelocityChange);
        body->AddTorque(random.InsideUnitSphere() * kSpin, Engine::ForceMode::Force);
    } else {
        random.InsideUnitSphere();
        random.InsideUnitSphere();
    }
    float wait = random.Range(kMinWait, kMaxWait);
    while (wait > 0 && !_isMove) {
        wait -= world().deltaTime();
        co_await Engine::NextFrame{};
    }
    _isMove = true;
    if (Engine::Collider* c = collider.Get()) c->SetEnabled(false);
    if (Engine::Rigidbody* body = rb.Get()) body->useGravity = false;
}

void ResourceElement::Update() {
    if (!_isMove || arrived_) return;
    Character::CharacterController* collector = target.Get();
    if (!collector) {
        // The collector is gone: the reward is not lost with it.
        Arrive();
        return;
    }
    Engine::Transform& self = transform();
    const Engine::Vector3 goal = collector->transform().position() + Engine::Vector3::up();
    const Engine::Vector3 position = self.position();
    self.SetPosition(position + (goal - position) * Engine::Mathf::Clamp01(timer));
    timer += world().deltaTime() * kFlightRate;
    const Engine::Vector3 goalNow = collector->transform().position() + Engine::Vector3::up();
    if (Engine::Vector3::Distance(self.position(), goalNow) <= kArrivalDistance) Arrive();
}

void ResourceElement::Arrive() {
    arrived_ = true;
    if (ResourcePropsElement* prop = std::exchange(rewardFrom_, nullptr)) prop->CreditPickup(*this);
    if (Infrastructure::IPlayerDataController* money = std::exchange(coinTo_, nullptr)) money->IncrementMoney(1);
    onElementMovementEnd_.OnNext();
    _isMove = false;
    world().Destroy(gameObject());
}

}  // namespace Game::Scripts::InteractiveObjects

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::InteractiveObjects::ResourceElement, ResourceElement)
