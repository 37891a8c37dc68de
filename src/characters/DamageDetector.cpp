#include "characters/DamageDetector.h"

#include <algorithm>
#include <utility>

#include "characters/CharacterController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/di/Container.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/animation/AnimationEvents.h"
#include "engine/physics/Collider.h"

using Game::Scripts::Character::CharacterController;
using Game::Scripts::InteractiveObjects::DamageableRef;
using Game::Scripts::InteractiveObjects::IDamageable;

DamageDetector::~DamageDetector() {
    for (Entry& e : dmgObjcts_) e.onDestroy.Dispose();
}

void DamageDetector::VisitFields(Engine::FieldVisitor& v) {
    int mask = static_cast<int>(currentLayerRoot.value);
    v("_characterController", _characterController)("damage", damage)("ToolType", ToolType)(
        "currentLayerRoot", mask);
    currentLayerRoot.value = static_cast<std::uint32_t>(mask);
}

void DamageDetector::Inject(Engine::Container& container) {
    if (auto* character = container.Resolve<CharacterController>()) _characterController = character;
}

void DamageDetector::Awake() {
    if (!_characterController) _characterController = GetComponentInParent<CharacterController>();
    if (!currentCharacter.Raw()) currentCharacter = _characterController.Get();
    // Room for the contacts of a busy swing made up front: a zombie's first swing at the player,
    // or a walk into a rock (six parts, each its own contact), comes in the middle of play, where
    // it would otherwise allocate.
    dmgObjcts_.reserve(8);
    snapshot_.reserve(4);
}

bool DamageDetector::Contains(const IDamageable* dmg) const {
    return std::any_of(dmgObjcts_.begin(), dmgObjcts_.end(),
                       [dmg](const Entry& e) { return e.target.Raw() == dmg; });
}

void DamageDetector::OnTriggerEnter(Engine::Collider& other) {
    Engine::GameObject& object = other.gameObject();
    IDamageable* d = object.GetComponent<IDamageable>();
    if (!d) return;
    if (Contains(d)) return;
    if (d == currentCharacter.Raw()) return;
    // An exact comparison, not a bit test: a mask of several layers excludes nothing.
    const int layer = object.layer();
    if (layer >= 0 && layer < 32 && currentLayerRoot.value == (1u << layer)) return;

    Entry entry{DamageableRef(d), {}};
    // One-shot without First(): the handler removes the entry, which ends this subscription, and
    // a contact made and lost on every swing then allocates nothing.
    entry.onDestroy = d->OnCharacterDestroy().Subscribe([this, d] { RemoveObject(d); });
    dmgObjcts_.push_back(std::move(entry));
    PublishCount();
}

void DamageDetector::OnTriggerExit(Engine::Collider& other) {
    if (IDamageable* d = other.gameObject().GetComponent<IDamageable>()) RemoveObject(d);
}

void DamageDetector::RemoveObject(IDamageable* dmg) {
    auto it = std::find_if(dmgObjcts_.begin(), dmgObjcts_.end(),
                           [dmg](const Entry& e) { return e.target.Raw() == dmg; });
    if (it == dmgObjcts_.end()) return;
    Engine::Subscription subscription = std::move(it->onDestroy);
    dmgObjcts_.erase(it);
    PublishCount();
    subscription.Dispose();
}

void DamageDetector::DropDead() {
    for (std::size_t i = dmgObjcts_.size(); i-- > 0;) {
        if (dmgObjcts_[i].target) continue;
        Engine::Subscription subscription = std::move(dmgObjcts_[i].onDestroy);
        dmgObjcts_.erase(dmgObjcts_.begin() + static_cast<std::ptrdiff_t>(i));
        PublishCount();
        subscription.Dispose();
    }
}

bool DamageDetector::MirrorContacts(const Engine::Object& owner, int& count) {
    const Engine::LifeHandle life = owner.Life();
    if (countMirror_ && mirrorOwner_ != life && mirrorOwner_.Alive()) return false;
    countMirror_ = &count;
    mirrorOwner_ = life;
    PublishCount();
    return true;
}

void DamageDetector::StopMirror(const Engine::Object& owner) {
    if (mirrorOwner_ != owner.Life()) return;
    countMirror_ = nullptr;
    mirrorOwner_ = {};
}

void DamageDetector::PublishCount() {
    if (countMirror_ && mirrorOwner_.Alive()) *countMirror_ = static_cast<int>(dmgObjcts_.size());
}

int DamageDetector::NumOfContacts() {
    DropDead();
    return static_cast<int>(dmgObjcts_.size());
}

void DamageDetector::Attack() {
    onDamage_.OnNext();
    DropDead();

    // A snapshot: hits may remove entries (a destroyed target leaves the list) while this runs, and
    // the parts of one prop all lead to the same target, which is hit once.
    std::vector<DamageableRef> targets = std::move(snapshot_);
    targets.clear();
    for (const Entry& e : dmgObjcts_) {
        IDamageable* d = e.target.Get();
        if (!d) continue;
        IDamageable* t = d->DetectionTarget();
        if (!t) continue;
        if (std::none_of(targets.begin(), targets.end(),
                         [t](const DamageableRef& r) { return r.Raw() == t; }))
            targets.emplace_back(t);
    }
    CharacterController* source = _characterController.Get();
    for (const DamageableRef& ref : targets) {
        IDamageable* t = ref.Get();
        if (!t) continue;
        if (IDamageable* reached = t->DetectionTarget()) reached->GetDamage(damage, ToolType, source);
    }
    targets.clear();
    if (snapshot_.capacity() < targets.capacity()) snapshot_ = std::move(targets);
}

BLOCKSTEAD_COMPONENT(DamageDetector)
// The swing animation lands its hits through this.
BLOCKSTEAD_ANIMATION_EVENT(DamageDetector, Attack)
