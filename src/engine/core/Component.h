#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/ComponentRecords.h"
#include "engine/core/Ref.h"
#include "engine/events/Disposable.h"

namespace Engine {

class World;
class Scene;
class GameObject;
class Transform;
class Collider;
class Container;
class FieldVisitor;
class Routine;

// Identifies a running routine or a delayed call so it can be stopped; 0 is "none".
using RoutineId = std::uint64_t;

// Which per-frame and per-step hooks a component type overrides; the world and the physics call
// no others.
enum ComponentHooks : std::uint8_t {
    kUpdateHook = 1,
    kLateUpdateHook = 2,
    kFixedUpdateHook = 4,
    kTriggerEnterHook = 8,
    kTriggerStayHook = 16,
    kTriggerExitHook = 32,
    kAllHooks = 63,
};

// Base of every behaviour attached to a game object. The world calls the life-cycle hooks:
// Awake when the object first becomes active, OnEnable/OnDisable as it turns on and off,
// Start before its first Update, Update every frame, FixedUpdate every physics step,
// OnDestroy when it is removed at the end of a tick.
class Component : public Object {
public:
    Component() { ComponentRecords::Reserve(lifeSlot()); }
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    // Inline and remembered: renderers and physics ask for it for every component every frame.
    Transform& transform() const { return *transform_; }
    // Inline and remembered, as a hook asks for it most frames and the object is one more line away.
    World& world() const { return *world_; }
    Scene& scene() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const { return isOn_; }
    bool IsStarted() const { return started_; }
    // True from the moment Destroy was called on the component, its object or an ancestor.
    bool IsDestroying() const { return destroyQueued_ || treeDestroying_; }

    // Life cycle.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics callbacks, once per physics step.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    // Collaborators from the dependency container, delivered before Awake.
    virtual void Inject(Container&) {}
    // Authored fields, declared once for loading, copying and debug views.
    virtual void VisitFields(FieldVisitor&) {}
    // Start-up order between component types: lower starts first; ties keep tree order.
    virtual int ExecutionOrder() const { return 0; }
    // The name this type is registered under in authored data.
    std::string_view TypeName() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Subscriptions tied to this component's lifetime (see Subscription::AddTo).
    CompositeDisposable& Disposables() { return ComponentRecords::Ties(lifeSlot()).disposables; }

    // Routines and delayed calls run on the world clock and end with this component.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    RoutineId Invoke(float delaySeconds, std::function<void()> call);
    RoutineId InvokeRepeating(float delaySeconds, float repeatSeconds, std::function<void()> call);
    void CancelInvoke(RoutineId id);
    void CancelInvoke();
    bool IsInvoking() const;

    // The hooks of type T, found at compile time: a type that does not declare a hook (nor any
    // base between it and Component) has the empty one. Ambiguous or hidden names count as declared.
    template <class T>
    static constexpr std::uint8_t HooksOf();
    // Set by whatever makes a component of a known type; a component made any other way gets
    // every hook called, as before.
    void DeclareHooks(std::uint8_t hooks) { hooks_ = hooks; }
    std::uint8_t hooks() const { return hooks_; }

private:
    friend class GameObject;
    friend class World;

    // Where the world has it filed and what it owns there, kept by its life slot (see
    // ComponentRecords): no hook reads them.
    ComponentPlaces& places() const { return ComponentRecords::Places(lifeSlot()); }
    ComponentTies& ties() const { return ComponentRecords::Ties(lifeSlot()); }

    // The whole base is one short header: the hook loop reads started_ and then the table, and a
    // hook its object, transform or world, and the type's own first fields follow at once, so one
    // cache line serves most hook calls. What the frame never reads is kept aside (places(), ties()).
    bool enabled_ = true;
    bool awoken_ = false;
    bool isOn_ = false;  // OnEnable delivered and OnDisable not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyQueued_ = false;
    std::uint8_t hooks_ = kAllHooks;
    // The object's destroyingTree_, mirrored by the object whenever it changes: the routine loop
    // and the animation passes ask for every component every frame, and the object is another line.
    bool treeDestroying_ = false;
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // the object's, which it keeps for life
    World* world_ = nullptr;          // the object's, which never changes
};

// Remembers, for one looked-up type, what dynamic_cast answered for each most-derived component
// type: the offset from the component to the looked-up base, or none. The answer never changes for
// a type, and dynamic_cast compares type names along the whole hierarchy on every call, which made
// component look-ups a tenth of a frame. Open addressing keyed by the type's type_info; the table
// is never freed, so look-ups stay valid while statics are torn down.
class CastCache {
public:
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    constexpr CastCache() = default;
    // False when this type has not been asked about yet.
    bool Find(const std::type_info* type, std::ptrdiff_t& offset) const {
        if (!slots_) return false;
        for (std::size_t i = Hash(type) & mask_;; i = (i + 1) & mask_) {
            if (slots_[i].type == type) {
                offset = slots_[i].offset;
                return true;
            }
            if (!slots_[i].type) return false;
        }
    }
    void Insert(const std::type_info* type, std::ptrdiff_t offset);

private:
    struct Slot {
        const std::type_info* type;
        std::ptrdiff_t offset;
    };
    static std::size_t Hash(const std::type_info* type) {
        const auto bits = reinterpret_cast<std::uintptr_t>(type);
        return static_cast<std::size_t>(bits ^ (bits >> 7));
    }
    static Slot* FirstTable();
    Slot* slots_ = nullptr;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
    bool inFirstBlock_ = false;  // slots_ is a table of the program's first-table block, not the heap's
};

template <class T>
struct CastCacheOf {
    static inline CastCache cache;
};

// dynamic_cast<T*> for components, answered from a cache after the first time per type pair.
template <class T>
T* ComponentCast(const Component* component) {
    using Base = std::remove_cv_t<T>;
    auto* c = const_cast<Component*>(component);
    if constexpr (std::is_same_v<Base, Component> || std::is_same_v<Base, Object>) {
        return c;
    } else {
        if (!c) return nullptr;
        const std::type_info* type = &typeid(*c);
        std::ptrdiff_t offset;
        CastCache& cache = CastCacheOf<Base>::cache;
        if (!cache.Find(type, offset)) {
            Base* cast = dynamic_cast<Base*>(c);
            offset = cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(c) : CastCache::kNone;
            cache.Insert(type, offset);
        }
        return offset == CastCache::kNone ? nullptr : reinterpret_cast<Base*>(reinterpret_cast<char*>(c) + offset);
    }
}

template <class T>
constexpr std::uint8_t Component::HooksOf() {
    std::uint8_t hooks = 0;
    if constexpr (requires { &T::Update; }) {
        if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= kUpdateHook;
    } else {
        hooks |= kUpdateHook;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) hooks |= kLateUpdateHook;
    } else {
        hooks |= kLateUpdateHook;
    }
    if constexpr (requires { &T::FixedUpdate; }) {
        if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) hooks |= kFixedUpdateHook;
    } else {
        hooks |= kFixedUpdateHook;
    }
    using TriggerHook = void (Component::*)(Collider&);
    if constexpr (requires { &T::OnTriggerEnter; }) {
        if (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook>) hooks |= kTriggerEnterHook;
    } else {
        hooks |= kTriggerEnterHook;
    }
    if constexpr (requires { &T::OnTriggerStay; }) {
        if (!std::is_same_v<decltype(&T::OnTriggerStay), TriggerHook>) hooks |= kTriggerStayHook;
    } else {
        hooks |= kTriggerStayHook;
    }
    if constexpr (requires { &T::OnTriggerExit; }) {
        if (!std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook>) hooks |= kTriggerExitHook;
    } else {
        hooks |= kTriggerExitHook;
    }
    return hooks;
}

}  // namespace Engine
