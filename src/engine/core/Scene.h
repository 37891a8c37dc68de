#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace Engine {

class Container;

// A set of root objects loaded and unloaded together. The world owns its scenes.
class Scene {
public:
    Scene(World& world, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    World& world() const { return *world_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<std::unique_ptr<GameObject>>& RootObjects() const {
        CloseRootGaps();
        return roots_;
    }

    // A new object at the root or under a parent. It is live (gets its life-cycle calls)
    // unless the scene is still being built from authored data.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // An object that gets no life-cycle calls until World::Activate is called on its root:
    // loaders and factories build whole trees this way, then make them live at once. `components`
    // is room for that many components (its transform included), for a builder that knows them.
    GameObject& CreateDormantObject(std::string name, Transform* parent = nullptr, std::size_t components = 1);
    // An object by its path from the roots ("Level/Trees/Tree 1").
    GameObject* Find(std::string_view path) const;

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        CloseRootGaps();
        for (const auto& root : roots_)
            if (auto* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        CloseRootGaps();
        for (const auto& root : roots_) root->CollectInChildren(out, includeInactive);
        return out;
    }

    // The dependency container of this scene, once its installers have run.
    Container* container() const { return container_.get(); }
    void SetContainer(std::unique_ptr<Container> container);

private:
    friend class World;
    friend class GameObject;
    friend class Transform;

    // A root that goes leaves an empty place, and the places close up, in order, before anything
    // looks at the list (or once they are half of it): pickups arriving by the hundred in a frame
    // would otherwise each shift tens of thousands of roots. Only the engine's own walks that
    // change the list see the gaps.
    void CloseRootGaps() const;
    std::unique_ptr<GameObject> TakeRoot(std::size_t index);
    // A root is given a ticket as it joins the list, from a count that only goes up; the tickets,
    // kept beside the roots, stay in order as roots go, so a root is found again by a binary search
    // among them, which reads no object.
    void AddRoot(std::unique_ptr<GameObject> root);
    std::size_t RootIndexOf(const GameObject& root) const;

    World* world_;
    std::string name_;
    mutable std::vector<std::unique_ptr<GameObject>> roots_;
    mutable std::vector<std::uint32_t> rootTickets_;
    mutable std::size_t rootGaps_ = 0;
    std::uint32_t nextRootTicket_ = 0;
    std::unique_ptr<Container> container_;
    bool loaded_ = false;
    bool building_ = false;
    bool unloading_ = false;
};

}  // namespace Engine
