#include "world/ResourcePropsElement.h"

#include <algorithm>
#include <cmath>

#include "characters/CharacterController.h"
#include "data/IInventoryController.h"
#include "engine/assets/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleBurst.h"
#include "engine/math/Easing.h"
#include "world/PropElementPart.h"
#include "world/ResourceElement.h"

namespace Game::Scripts::InteractiveObjects {

namespace {
constexpr float kSinkSeconds = 0.5f;
// However deep a killing hit goes, one hit releases at most this many pickups beyond a full life.
constexpr float kMostOverkillTenths = 1000.f;
}  // namespace

ResourcePropsElement::ResourcePropsElement() = default;
ResourcePropsElement::~ResourcePropsElement() {
    OnDestroy();
}

void ResourcePropsElement::OnDestroy() {
    // Pickups still flying credit nothing once their prop is gone.
    for (ResourceElement* pickup : pickupsInFlight_) pickup->SetRewardFrom(nullptr);
    pickupsInFlight_.clear();
}

void ResourcePropsElement::CreditPickup(ResourceElement& pickup) {
    ForgetPickup(pickup);
    if (_inventoryController) _inventoryController->AddItem(_resource);
}

void ResourcePropsElement::ForgetPickup(ResourceElement& pickup) {
    // Pickups mostly arrive in the order they were released.
    auto it = std::find(pickupsInFlight_.begin(), pickupsInFlight_.end(), &pickup);
    if (it != pickupsInFlight_.end()) pickupsInFlight_.erase(it);
}

void ResourcePropsElement::VisitFields(Engine::FieldVisitor& v) {
    v("_resource", _resource)("HP", HP)("view", view)("cooldown", cooldown)("effectiveType", effectiveType);
    v("onHitEffect", onHitEffect)("prefab", prefab)("isDownAnimation", isDownAnimation)("scale", scale);
    v("isPartsHide", isPartsHide);
}

void ResourcePropsElement::Inject(Engine::Container& container) {
    _inventoryController = container.Resolve<IInventoryController>();
}

void ResourcePropsElement::Start() {
    startHp = HP;
    meshes.clear();
    for (Engine::MeshRenderer* m : GetComponentsInChildren<Engine::MeshRenderer>(false))
        meshes.emplace_back(m);
    if (Engine::GameObject* v = view.Get()) defaultPos = v->transform().localPosition();
    if (startHp <= 0)
        Engine::Log::Warning("Prop \"" + gameObject().Path() + "\" has no health and cannot be mined");
    if (!_resource) Engine::Log::Warning("Prop \"" + gameObject().Path() + "\" yields no resource");
    // Room for a full life's pickups in flight, so releasing them does not grow the list.
    pickupsInFlight_.reserve(StartNumberOfResources);
    // And room in the inventory for what the prop yields in a life, so the level's props together
    // size it for what the level holds.
    if (_inventoryController) _inventoryController->MakeRoom(StartNumberOfResources);
    Reset();
    if (isDownAnimation) OnDamage().Subscribe([this] { MoveProp(); }).AddTo(*this);
    if (isPartsHide) OnDamage().Subscribe([this](float d) { HideParts(d); }).AddTo(*this);
}

void ResourcePropsElement::GetDamage(float dmg, Craft::ToolType toolType,
                                     Character::CharacterController* source) {
    if (toolType != effectiveType) return;
    if (HP <= 0) return;
    HP -= dmg;
    onDamage_.OnNext(dmg);
    SpawnResources(dmg, source);
    PlayHitEffect();
    if (HP <= 0) {
        onCharacterDestroy_.OnNext();
        if (Engine::GameObject* v = view.Get()) v->SetActive(false);
        isDead = true;
        Invoke(cooldown, [this] { Reset(); });
    }
}

void ResourcePropsElement::SpawnResources(float, Character::CharacterController* source) {
    // Tenths of full health still standing, truncated toward zero; below zero a deep killing hit
    // releases extra pickups. Kept finite and in range before it becomes an integer.
    float tenths = static_cast<float>(StartNumberOfResources) * HP / startHp;
    if (!std::isfinite(tenths)) tenths = 0;
    tenths = std::clamp(tenths, -kMostOverkillTenths, static_cast<float>(StartNumberOfResources));
    const int target = static_cast<int>(std::trunc(tenths));
    const int count = numberOfResources - target;

    if (count > 0 && !prefab)
        Engine::Log::Warning("Prop \"" + gameObject().Path() + "\" has no pickup template to release");
    const Engine::Vector3 position = transform().position();
    for (int i = 0; prefab && i < count; ++i) {
        Engine::GameObject* pickup =
            Engine::Instantiate(world(), prefab, position, Engine::Quaternion::identity());
        ResourceElement* element = pickup ? pickup->GetComponent<ResourceElement>() : nullptr;
        if (!element) {
            Engine::Log::Warning("Pickup template \"" + prefab.name + "\" carries no ResourceElement");
            if (pickup) world().Destroy(*pickup);
            break;
        }
        if (source) element->WatchCollector(*source);
        element->target = source;
        element->SetRewardFrom(this);
        pickupsInFlight_.push_back(element);
    }
    numberOfResources -= count;
}

void ResourcePropsElement::PlayHitEffect() {
    if (onHitEffect.empty()) return;
    const int index = world().random().Range(0, static_cast<int>(onHitEffect.size()));
    if (Engine::ParticleBurst* effect = onHitEffect[static_cast<std::size_t>(index)].Get()) effect->Play();
}

void ResourcePropsElement::MoveProp() {
    Engine::GameObject* v = view.Get();
    if (!v) return;
    Engine::Transform* t = &v->transform();
    world().Tweens().KillAll(t, false);
    // The world drops a tween whose target is destroyed, so the bare pointer never outlives the view.
    const Engine::Vector3 goal{0, scale * (HP / startHp - 1), 0};
    world()
        .Tweens()
        .To<Engine::Vector3>(
            t, [t] { return t->localPosition(); }, [t](Engine::Vector3 p) { t->SetLocalPosition(p); }, goal,
            kSinkSeconds)
        .SetEase(Engine::Ease::OutBounce);
}

void ResourcePropsElement::HideParts(float) {
    Engine::MeshRenderer* first = nullptr;
    int active = 0;
    for (const auto& m : meshes) {
        Engine::MeshRenderer* r = m.Get();
        if (!r || !r->gameObject().activeSelf()) continue;
        if (!first) first = r;
        ++active;
    }
    // The last visible part is never hidden this way.
    if (active < 2) return;
    Engine::GameObject& part = first->gameObject();
    part.SetActive(false);
    if (PropElementPart* p = part.GetComponent<PropElementPart>()) p->RaiseDestroy();
}

void ResourcePropsElement::Reset() {
    if (Engine::GameObject* v = view.Get()) v->SetActive(true);
    numberOfResources = StartNumberOfResources;
    HP = startHp;
    for (const auto& m : meshes)
        if (Engine::MeshRenderer* r = m.Get()) r->gameObject().SetActive(true);
    if (Engine::GameObject* v = view.Get()) v->transform().SetLocalPosition(defaultPos);
    onRestore_.OnNext();
    isDead = false;
}

}  // namespace Game::Scripts::InteractiveObjects

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::InteractiveObjects::ResourcePropsElement, ResourcePropsElement)
