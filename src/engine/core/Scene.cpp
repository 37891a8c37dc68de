/*
 * Adds, finds and removes a scene's root objects. A removed root leaves a null place in the list,
 * so the searches that read through every root close the gaps first. Each root's ticket is held
 * both in an array parallel to the list and in the object's sibling hint, and the two must agree
 * for the quick lookup to work.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <cstdint>

#include "engine/di/Container.h"
#include "engine/core/World.h"

namespace Engine {

Scene::Scene(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

Scene::~Scene() {
    // Left to themselves, members go in reverse order of declaration, the container before the
    // roots. Clearing here lets the objects go while the container still exists.
    roots_.clear();
    container_.reset();
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    GameObject& ref = CreateDormantObject(std::move(name), parent);
    // A child follows its parent's liveness; the building flag counts only for roots.
    bool live = parent ? parent->gameObject().IsLive() : !building_;
    if (live) world_->Activate(ref);
    return ref;
}

GameObject& Scene::CreateDormantObject(std::string name, Transform* parent, std::size_t components) {
    auto object = std::make_unique<GameObject>(*world_, *this, std::move(name), components);
    GameObject& ref = *object;
    if (parent) {
        GameObject& parentObject = parent->gameObject();
        // A child joins its parent's scene, even when that is not this one.
        ref.scene_ = &parentObject.scene();
        ref.parent_ = &parentObject;
        ref.transform_->parent_ = parent;
        ref.RefreshActiveInHierarchy(parentObject.activeInHierarchy());
        ref.RefreshDestroying(parentObject.destroyingTree_);
        ref.siblingHint_ = static_cast<std::uint32_t>(parentObject.children_.size());
        parentObject.children_.push_back(std::move(object));
    } else {
        AddRoot(std::move(object));
    }
    return ref;
}

void Scene::CloseRootGaps() const {
    if (rootGaps_ == 0) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        if (!roots_[i]) continue;
        // Roots and tickets move together: A, gap, C with tickets 3, 5, 8 become A, C with 3, 8,
        // still ascending.
        if (kept != i) {
            roots_[kept] = std::move(roots_[i]);
            rootTickets_[kept] = rootTickets_[i];
        }
        ++kept;
    }
    roots_.resize(kept);
    rootTickets_.resize(kept);
    rootGaps_ = 0;
}

void Scene::AddRoot(std::unique_ptr<GameObject> root) {
    if (nextRootTicket_ == UINT32_MAX) {
        // The count ran out: the roots are numbered again from their places.
        CloseRootGaps();
        for (std::size_t i = 0; i < roots_.size(); ++i) {
            rootTickets_[i] = static_cast<std::uint32_t>(i);
            roots_[i]->siblingHint_ = static_cast<std::uint32_t>(i);
        }
        nextRootTicket_ = static_cast<std::uint32_t>(roots_.size());
    }
    root->siblingHint_ = nextRootTicket_++;
    roots_.push_back(std::move(root));
    rootTickets_.push_back(roots_.back()->siblingHint_);
}

std::size_t Scene::RootIndexOf(const GameObject& root) const {
    auto it = std::lower_bound(rootTickets_.begin(), rootTickets_.end(), root.siblingHint_);
    const auto k = static_cast<std::size_t>(it - rootTickets_.begin());
    // The ticket found may belong to a gap or another object, so the pointer decides. A miss falls
    // back to a scan, and the list's size means not found.
    if (k < roots_.size() && roots_[k].get() == &root) return k;
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i].get() == &root) return i;
    return roots_.size();
}

std::unique_ptr<GameObject> Scene::TakeRoot(std::size_t index) {
    std::unique_ptr<GameObject> owned = std::move(roots_[index]);
    ++rootGaps_;
    // With 10 places, the sixth gap closes them (12 > 10), and indexes taken earlier may no longer
    // hold.
    if (rootGaps_ * 2 > roots_.size()) CloseRootGaps();
    return owned;
}

GameObject* Scene::Find(std::string_view path) const {
    CloseRootGaps();
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto& root : roots_)
        if (root->name() == first) {
            // A trailing slash also leaves the rest empty, so "A/" finds A. When the rest is not
            // under this root, later roots of the same name are tried.
            if (rest.empty()) return root.get();
            if (GameObject* found = root->Find(rest)) return found;
        }
    return nullptr;
}

void Scene::SetContainer(std::unique_ptr<Container> container) { container_ = std::move(container); }

}  // namespace Engine
