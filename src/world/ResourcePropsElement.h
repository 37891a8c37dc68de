#pragma once

#include <vector>

#include "data/CraftResource.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/events/Disposable.h"
#include "engine/events/Subject.h"
#include "engine/math/Math.h"
#include "game/Enums.h"
#include "game/IDamageable.h"

namespace Engine {
class MeshRenderer;
class ParticleBurst;
}  // namespace Engine

namespace Game::Scripts {
class IInventoryController;
}

namespace Game::Scripts::InteractiveObjects {

class ResourceElement;

// A minable prop (a tree, a rock, an ore block). It takes hits from one kind of tool only, releases a
// pickup for every tenth of its health lost, vanishes at zero and comes back whole after its cooldown.
// Each pickup that reaches its collector adds one unit of the prop's resource to the inventory.
class ResourcePropsElement : public Engine::Component, public IDamageable {
public:
    // Pickups per full health: the resolution of the release rule.
    static constexpr int StartNumberOfResources = 10;

    ResourcePropsElement();
    ~ResourcePropsElement() override;

    IInventoryController* _inventoryController = nullptr;

    // Authored.
    const CraftResource* _resource = nullptr;
    // Full health as authored; the current health afterwards.
    float HP = 0;
    Engine::Ref<Engine::GameObject> view;
    float cooldown = 30;
    Craft::ToolType effectiveType = Craft::ToolType::Axe;
    std::vector<Engine::Ref<Engine::ParticleBurst>> onHitEffect;
    // The pickup template (carries a ResourceElement).
    Engine::PrefabRef prefab;
    bool isDownAnimation = false;
    // How far the view sinks at zero health.
    float scale = 0;
    bool isPartsHide = false;

    // State.
    int numberOfResources = StartNumberOfResources;
    float startHp = 0;
    std::vector<Engine::Ref<Engine::MeshRenderer>> meshes;
    Engine::Vector3 defaultPos{};
    bool isDead = false;

    // Destroyed by a hit.
    Engine::Observable<Engine::Unit>& OnCharacterDestroy() override { return onCharacterDestroy_; }
    // An accepted hit and its damage.
    Engine::Observable<float>& OnDamage() { return onDamage_; }
    Engine::Observable<Engine::Unit>& OnRestore() { return onRestore_; }

    void GetDamage(float dmg, Craft::ToolType toolType, Character::CharacterController* source) override;
    // Props are never healed.
    void Heal(float, HealType) override {}
    IDamageable* DetectionTarget() override { return this; }

    // A pickup of this prop's arrived: one unit of its resource for the inventory.
    void CreditPickup(ResourceElement& pickup);
    // A pickup of this prop's went without arriving.
    void ForgetPickup(ResourceElement& pickup);

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Start() override;
    void OnDestroy() override;

private:
    void Reset();
    void SpawnResources(float dmg, Character::CharacterController* source);
    void MoveProp();
    void HideParts(float dmg);
    void PlayHitEffect();

    Engine::Subject<Engine::Unit> onCharacterDestroy_;
    Engine::Subject<float> onDamage_;
    Engine::Subject<Engine::Unit> onRestore_;
    // The pickups released and not yet arrived: each adds a unit on arrival. Plain pointers, as
    // each side lets go of the other when it goes.
    std::vector<ResourceElement*> pickupsInFlight_;
};

}  // namespace Game::Scripts::InteractiveObjects
