#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/RecycledAllocator.h"
#include "engine/core/Transform.h"

namespace Engine {

// A node of the scene tree. Owns its components and its children; a scene owns its roots.
class GameObject final : public Object {
public:
    // Made and dropped with every object, so its storage is recycled by size rather than taken
    // from the heap each time.
    using ComponentList = std::vector<std::unique_ptr<Component>, RecycledAllocator<std::unique_ptr<Component>>>;

    // `components`: room for this many components in all (the transform included), when known.
    GameObject(World& world, Scene& scene, std::string name, std::size_t components = 1);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    int layer() const { return layer_; }
    void SetLayer(int layer) {
        if (layer == layer_) return;
        layer_ = layer;
        ++layerChanges_;
    }
    // Moves whenever any object's layer changes: the physics keeps its colliders' layers beside
    // its own lists and reads the objects again only then. Main thread only, like the rest.
    static std::uint64_t layerChanges() { return layerChanges_; }

    Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }
    Scene& scene() const { return *scene_; }
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    const ComponentList& components() const { return components_; }
    // The hooks (ComponentHooks) of every component added so far, removed ones included.
    std::uint8_t componentHooks() const { return componentHooks_; }
    // Path of names from the scene root, separated by '/'.
    std::string Path() const;
    // A descendant by a relative path of names ("Hand/Tool").
    GameObject* Find(std::string_view path) const;
    // True from the moment Destroy was called on this object or an ancestor.
    bool IsDestroying() const { return destroyingTree_; }
    // False while the object is being built from authored data: no life-cycle calls yet.
    bool IsLive() const { return live_; }
    // Moves whenever a component is added, queued for destruction or removed, so what a component
    // remembers of its siblings (a body's colliders) can tell it is stale without a look at them.
    std::uint32_t componentsVersion() const { return componentsVersion_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        component->DeclareHooks(Component::HooksOf<T>());
        T& ref = *component;
        AddComponent(std::move(component));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyQueued_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyQueued_) out.push_back(t);
        return out;
    }
    // Searches this object and its descendants, depth first in tree order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // Searches this object and then its ancestors, nearest first.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

private:
    friend class World;
    friend class Scene;
    friend class Transform;
    friend class Component;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyQueued_) out.push_back(t);
        for (const auto& child : children_) child->CollectInChildren(out, includeInactive);
    }
    void RefreshActiveInHierarchy(bool parentActive);
    // Brings destroyingTree_ up to date below a parent whose own value is given.
    void RefreshDestroying(bool parentDestroying);
    // Sets destroyingTree_ and its copy in every component.
    void SetDestroyingTree(bool value) {
        destroyingTree_ = value;
        for (auto& c : components_) c->treeDestroying_ = value;
    }
    // Where this object sits in its parent's (or scene's) list. Under a parent, the remembered
    // index is checked and, when siblings before it went, found again from there, so many siblings
    // can go in one tick without each search walking the whole list; a root's is its ticket in
    // the scene's list (see Scene::AddRoot).
    using ObjectList = std::vector<std::unique_ptr<GameObject>>;
    ObjectList& SiblingList() const;
    ObjectList::iterator FindInSiblings() const;
    // Takes this object out of its parent's (or scene's) list; empty when it is in neither.
    std::unique_ptr<GameObject> TakeFromSiblings();

    // What components ask of their object every frame first, so it is one cache line away.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool live_ = false;
    bool destroyQueued_ = false;
    // destroyQueued_ here or on an ancestor, kept up to date when either changes, so the question
    // asked for every component every frame reads one flag instead of walking up the tree.
    bool destroyingTree_ = false;
    // Every hook any of its components ever declared (see Component::hooks): the physics passes
    // over an object none of whose components takes a trigger event without walking them.
    std::uint8_t componentHooks_ = 0;
    int layer_ = 0;
    static inline std::uint64_t layerChanges_ = 0;
    World* world_;
    Transform* transform_ = nullptr;
    // Searched by every component look-up, so it ends the first line with the flags.
    ComponentList components_;
    GameObject* parent_ = nullptr;
    Scene* scene_;
    std::vector<std::unique_ptr<GameObject>> children_;
    mutable std::uint32_t siblingHint_ = 0;
    std::uint32_t componentsVersion_ = 0;
    std::string name_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace Engine
