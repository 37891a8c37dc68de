/*
 * Builds and tears down scene tree nodes and keeps their inherited state current. The active and
 * destroying flags are stored already combined with those of the ancestors, so a change is pushed
 * down the subtree here and readers need no walk upwards. Leaving a parent or scene goes through
 * one sibling search, which remembers the last position found. The world is told of changes only
 * once an object is live.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SpareNames.h"
#include "engine/core/World.h"

namespace Engine {

GameObject::GameObject(World& world, Scene& scene, std::string name, std::size_t components)
    : world_(&world), scene_(&scene), name_(std::move(name)) {
    components_.reserve(components);
    // The transform is wired by hand and goes in first, since AddComponent copies transform_ into
    // each later component.
    auto transform = std::make_unique<Transform>();
    transform->DeclareHooks(Component::HooksOf<Transform>());
    transform->gameObject_ = this;
    transform->transform_ = transform.get();
    transform->world_ = &world;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Children first, then components in reverse order of addition.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
    // Comes last, so the name is still intact while children and components are being destroyed.
    SpareNames::GiveBack(std::move(name_));
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    // Compared after the refresh so that only a real change is announced: switching an object on
    // under an inactive parent sets activeSelf_ but leaves this false before and after.
    bool was = activeInHierarchy_;
    RefreshActiveInHierarchy(parentActive);
    if (was != activeInHierarchy_ && live_) world_->NotifyActiveChanged(*this, activeInHierarchy_);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    // Each child combines this value with its own flag, so one switched off itself stays inactive
    // when its parent comes back.
    for (auto& child : children_) child->RefreshActiveInHierarchy(activeInHierarchy_);
}

std::string GameObject::Path() const {
    if (!parent_) return name_;
    return parent_->Path() + "/" + name_;
}

GameObject* GameObject::Find(std::string_view path) const {
    Transform* t = transform_->Find(path);
    return t ? &t->gameObject() : nullptr;
}

void GameObject::RefreshDestroying(bool parentDestroying) {
    // An object queued itself stays marked even when its parent's value returns to false.
    const bool destroying = destroyQueued_ || parentDestroying;
    // The children already agree with an unchanged value.
    if (destroying == destroyingTree_) return;
    SetDestroyingTree(destroying);
    for (auto& child : children_) child->RefreshDestroying(destroying);
}

GameObject::ObjectList& GameObject::SiblingList() const {
    return parent_ ? parent_->children_ : scene_->roots_;
}

GameObject::ObjectList::iterator GameObject::FindInSiblings() const {
    if (!parent_) return scene_->roots_.begin() + static_cast<std::ptrdiff_t>(scene_->RootIndexOf(*this));
    ObjectList& list = SiblingList();
    const std::size_t size = list.size();
    if (size == 0) return list.end();
    // The hint may point past a list that has shrunk: hint 5 with 3 siblings starts the search at
    // index 2 and works back to 0.
    const std::size_t i = std::min<std::size_t>(siblingHint_, size - 1);
    // Earlier siblings going only ever move an object towards the front.
    for (std::size_t k = i + 1; k-- > 0;)
        if (list[k].get() == this) {
            siblingHint_ = static_cast<std::uint32_t>(k);
            return list.begin() + static_cast<std::ptrdiff_t>(k);
        }
    // Reached only when the object sits beyond the starting point, so the two loops together cover
    // the whole list once.
    for (std::size_t k = i + 1; k < size; ++k)
        if (list[k].get() == this) {
            siblingHint_ = static_cast<std::uint32_t>(k);
            return list.begin() + static_cast<std::ptrdiff_t>(k);
        }
    return list.end();
}

std::unique_ptr<GameObject> GameObject::TakeFromSiblings() {
    ObjectList& list = SiblingList();
    auto it = FindInSiblings();
    if (it == list.end()) return nullptr;
    // The scene keeps track of root positions, so it does the removal itself.
    if (!parent_) return scene_->TakeRoot(static_cast<std::size_t>(it - list.begin()));
    std::unique_ptr<GameObject> owned = std::move(*it);
    // Closes the gap and keeps the order, leaving later siblings' hints one too high, which the
    // backward search allows for.
    list.erase(it);
    return owned;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    componentHooks_ |= ref.hooks();
    ref.gameObject_ = this;
    ref.transform_ = transform_;
    ref.world_ = world_;
    // SetDestroyingTree reaches only the components present when it runs, so a later one has to
    // copy the flag here.
    ref.treeDestroying_ = destroyingTree_;
    components_.push_back(std::move(component));
    ++componentsVersion_;
    // Must follow the wiring and the push, so that the world finds the new component complete and
    // in the list.
    if (live_ && activeInHierarchy_) world_->Activate(*this);
    return ref;
}

}  // namespace Engine
