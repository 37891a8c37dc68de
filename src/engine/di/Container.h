#pragma once

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace Engine {

class Container;

// The start-up hook of a bound service: run once, after its scene has become live.
class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

// A plain service that wants its collaborators gets them through a member `Inject(Container&)`.
template <class T>
concept InjectableInstance = requires(T& t, Container& c) {
    t.Inject(c);
};

// The untyped half of a factory: builds a dormant copy, wires it, makes it live.
class FactoryBase {
public:
    // Builds a not-yet-live copy of a template under `parent` (nullptr with a message on failure).
    using Instantiate = std::function<GameObject*(Transform* parent)>;

    FactoryBase(Container& container, Instantiate instantiate, std::string typeName)
        : container_(&container), instantiate_(std::move(instantiate)), typeName_(std::move(typeName)) {}
    FactoryBase(const FactoryBase&) = delete;
    FactoryBase& operator=(const FactoryBase&) = delete;

protected:
    // The live, injected root of a new copy; nullptr when the template could not be built.
    GameObject* CreateRoot(Transform* parent);

private:
    Container* container_;
    Instantiate instantiate_;
    std::string typeName_;
};

// Makes copies of an authored template and hands back the component of type T on the copy.
template <class T>
class Factory : public FactoryBase {
public:
    using FactoryBase::FactoryBase;

    // A new live copy under `parent` (the scene root when null); nullptr if it could not be built
    // or carries no T.
    T* Create(Transform* parent = nullptr) {
        GameObject* root = CreateRoot(parent);
        if (!root) return nullptr;
        if (T* t = root->GetComponent<T>()) return t;
        return root->GetComponentInChildren<T>(true);
    }
};

// Type-keyed bindings filled by installers and read by components in their Inject. A lookup that
// misses here asks the parent container, so a level sees what the main scene offers, never the
// other way round.
class Container {
public:
    explicit Container(Container* parent = nullptr);
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    Container* parent() const { return parent_; }

    // ---- bindings ----

    // An existing object, offered as T. The caller keeps ownership.
    template <class T>
    void BindInstance(T& instance) {
        Add<T>(&instance, LifeOf(&instance));
    }
    // An object handed over to the container (it lives as long as the container), offered as T.
    template <class T>
    T& BindInstance(std::unique_ptr<T> instance) {
        T& ref = *instance;
        Own(std::make_unique<Owned<std::unique_ptr<T>>>(std::move(instance)));
        Add<T>(&ref, LifeHandle{});
        return ref;
    }

    // One T made and owned by the container, offered under each interface (and as a start-up hook
    // when T has one). T is a plain class; components live on objects, never in a container.
    template <class T, class... Interfaces, class... Args>
    T& BindInterfacesTo(Args&&... args) {
        static_assert(!std::is_base_of_v<Object, T>, "bind components from the scene, not by interfaces");
        static_assert((std::is_base_of_v<Interfaces, T> && ...), "T must implement every listed interface");
        auto holder = std::make_unique<Owned<T>>(std::forward<Args>(args)...);
        T& ref = holder->value;
        Own(std::move(holder));
        (Add<Interfaces>(static_cast<Interfaces*>(&ref), LifeHandle{}), ...);
        if constexpr (std::is_base_of_v<IInitializable, T> &&
                      !(std::is_same_v<Interfaces, IInitializable> || ...))
            Add<IInitializable>(static_cast<IInitializable*>(&ref), LifeHandle{});
        return ref;
    }

    // The first T in the scene's tree, inactive objects included.
    template <class T>
    T* BindFromScene(Scene& scene) {
        T* found = scene.FindObjectOfType<T>(true);
        if (found)
            AddComponent<T>(found);
        else
            WarnNotFound(typeid(T), "in scene \"" + scene.name() + "\"");
        return found;
    }
    // Every T in the scene's tree in tree order, inactive objects included; each is offered as T,
    // so ResolveAll gives the list and Resolve the first.
    template <class T>
    std::vector<T*> BindAllFromScene(Scene& scene) {
        std::vector<T*> found = scene.FindObjectsOfType<T>(true);
        for (T* t : found) AddComponent<T>(t);
        if (found.empty()) WarnNotFound(typeid(T), "in scene \"" + scene.name() + "\"");
        return found;
    }
    // The T on the object itself.
    template <class T>
    T* BindFromSameObject(GameObject& object) {
        T* found = object.GetComponent<T>();
        if (found)
            AddComponent<T>(found);
        else
            WarnNotFound(typeid(T), "on \"" + object.Path() + "\"");
        return found;
    }
    // The first T on the object or below it, inactive objects included.
    template <class T>
    T* BindFromChildren(GameObject& object) {
        T* found = object.GetComponentInChildren<T>(true);
        if (found)
            AddComponent<T>(found);
        else
            WarnNotFound(typeid(T), "on \"" + object.Path() + "\" or below");
        return found;
    }
    // Every T on the object or below it in tree order, inactive objects included.
    template <class T>
    std::vector<T*> BindAllFromChildren(GameObject& object) {
        std::vector<T*> found = object.GetComponentsInChildren<T>(true);
        for (T* t : found) AddComponent<T>(t);
        if (found.empty()) WarnNotFound(typeid(T), "on \"" + object.Path() + "\" or below");
        return found;
    }

    // A Factory<T> that builds with `instantiate` and wires the copy from this container.
    template <class T>
    Factory<T>& BindFactory(std::function<GameObject*(Transform* parent)> instantiate) {
        auto holder = std::make_unique<Owned<Factory<T>>>(*this, std::move(instantiate), NameOf(typeid(T)));
        Factory<T>& ref = holder->value;
        Own(std::move(holder));
        Add<Factory<T>>(&ref, LifeHandle{});
        return ref;
    }
    template <class T>
    Factory<T>& BindFactory(std::function<GameObject&(Transform* parent)> instantiate) {
        return BindFactory<T>(std::function<GameObject*(Transform*)>(
            [fn = std::move(instantiate)](Transform* parent) { return &fn(parent); }));
    }

    // ---- lookups ----

    // The first live T bound here, else in the parents; nullptr if none.
    template <class T>
    T* Resolve() const {
        for (const Container* c = this; c; c = c->parent_)
            if (void* p = c->FindFirst(typeid(T))) return static_cast<T*>(p);
        return nullptr;
    }
    // Every live T bound here in binding order, then the parents'.
    template <class T>
    std::vector<T*> ResolveAll() const {
        std::vector<T*> out;
        for (const Container* c = this; c; c = c->parent_)
            if (const auto* list = c->Find(typeid(T)))
                for (const Entry& e : *list)
                    if (e.Alive()) out.push_back(static_cast<T*>(e.ptr));
        return out;
    }

    // ---- wiring ----

    // Hands the component its collaborators.
    void Inject(Component& component);
    // Calls `Inject(Container&)` of the services this container made, each once.
    void InjectInstances();
    // Runs the start-up hooks bound here in binding order, then those of the object containers
    // below it; only the first call does anything.
    void Initialize();
    bool IsInitialized() const { return initialized_; }

    // Marks a container that belongs to one object (its initializers run with its scene's).
    void SetObjectContext(bool value) { objectContext_ = value; }
    bool IsObjectContext() const { return objectContext_; }

    // A readable type name for messages.
    static std::string NameOf(const std::type_info& type);

private:
    struct Entry {
        void* ptr = nullptr;              // already cast to the bound type
        LifeHandle life;  // set for scene objects, which may be destroyed
        bool Alive() const { return life.Alive(); }
    };
    struct OwnedBase {
        virtual ~OwnedBase() = default;
        virtual void InjectInto(Container&) {}
        bool injected = false;
    };
    template <class V>
    struct Owned final : OwnedBase {
        template <class... A>
        explicit Owned(A&&... a) : value(std::forward<A>(a)...) {}
        void InjectInto(Container& c) override {
            if constexpr (InjectableInstance<V>) value.Inject(c);
        }
        V value;
    };

    template <class I>
    void Add(I* ptr, LifeHandle life) {
        bindings_[std::type_index(typeid(I))].push_back(
            Entry{const_cast<void*>(static_cast<const void*>(ptr)), life});
    }
    template <class T>
    void AddComponent(T* found) {
        Add<T>(found, LifeOf(found));
    }
    template <class T>
    static LifeHandle LifeOf(T* instance) {
        if constexpr (std::is_polymorphic_v<T>) {
            if (auto* object = dynamic_cast<const Object*>(instance)) return object->Life();
        }
        return {};
    }

    void Own(std::unique_ptr<OwnedBase> owned) { owned_.push_back(std::move(owned)); }
    const std::vector<Entry>* Find(std::type_index type) const;
    void* FindFirst(std::type_index type) const;
    static void WarnNotFound(const std::type_info& type, const std::string& where);

    Container* parent_;
    std::vector<Container*> children_;                        // not owned; they unregister themselves
    std::map<std::type_index, std::vector<Entry>> bindings_;  // each list in binding order
    std::vector<std::unique_ptr<OwnedBase>> owned_;           // in creation order
    bool initialized_ = false;
    bool objectContext_ = false;
};

// Wires a scene that has just been built: makes its container (a child of `parent`), runs every
// scene-level installer found in it (inactive objects included, in tree order), then injects
// each root with InjectTree. The start-up hooks run later, once the scene is live.
void InstallSceneContext(Scene& scene, Container& parent);

// Injects a tree from `container`: objects with object installers get their own container
// (outermost first), services made by the containers get theirs, and every component, inactive
// ones included, is injected from its nearest container.
void InjectTree(GameObject& root, Container& container);

// Runs the start-up hooks of the object containers inside a tree that has just gone live.
void InitializeTree(GameObject& root);

// The container a new object under `object` would be wired from: the nearest object container on
// it or its ancestors, else its scene's; nullptr if the scene has none yet.
Container* ContainerFor(const GameObject& object);

}  // namespace Engine
