#include "engine/di/Container.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {

Container::Container(Container* parent) : parent_(parent) {
    if (parent_) parent_->children_.push_back(this);
}

Container::~Container() {
    // A child outliving its parent (a scene unloaded out of order) must not reach through a
    // dangling pointer: it simply stops seeing the parent's bindings.
    for (Container* child : children_) child->parent_ = nullptr;
    if (parent_) std::erase(parent_->children_, this);
    bindings_.clear();
    // Services go in reverse order of creation, so a later one may still use an earlier one.
    while (!owned_.empty()) owned_.pop_back();
}

const std::vector<Container::Entry>* Container::Find(std::type_index type) const {
    auto it = bindings_.find(type);
    return it == bindings_.end() ? nullptr : &it->second;
}

void* Container::FindFirst(std::type_index type) const {
    if (const auto* list = Find(type))
        for (const Entry& e : *list)
            if (e.Alive()) return e.ptr;
    return nullptr;
}

void Container::Inject(Component& component) {
    component.Inject(*this);
}

void Container::InjectInstances() {
    // By index: a service's Inject may make the container own more.
    for (std::size_t i = 0; i < owned_.size(); ++i) {
        OwnedBase& owned = *owned_[i];
        if (owned.injected) continue;
        owned.injected = true;
        owned.InjectInto(*this);
    }
}

void Container::Initialize() {
    if (!initialized_) {
        initialized_ = true;
        // A copy: a hook may bind more, and only what was bound before start-up is started.
        std::vector<IInitializable*> hooks;
        if (const auto* list = Find(typeid(IInitializable)))
            for (const Entry& e : *list)
                if (e.Alive()) hooks.push_back(static_cast<IInitializable*>(e.ptr));
        for (IInitializable* hook : hooks) hook->Initialize();
    }
    std::vector<Container*> objects;
    for (Container* child : children_)
        if (child->objectContext_ && !child->initialized_) objects.push_back(child);
    for (Container* child : objects) child->Initialize();
}

std::string Container::NameOf(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

void Container::WarnNotFound(const std::type_info& type, const std::string& where) {
    Log::Warning("Container: no " + NameOf(type) + " found " + where + "; nothing bound");
}

GameObject* FactoryBase::CreateRoot(Transform* parent) {
    GameObject* root = instantiate_ ? instantiate_(parent) : nullptr;
    if (!root) {
        Log::Warning("Factory of " + typeName_ + ": the template could not be built; nothing created");
        return nullptr;
    }
    InjectTree(*root, *container_);
    // Under a parent that is itself still being built, the copy goes live with that parent.
    if (!root->parent() || root->parent()->IsLive()) {
        root->world().Activate(*root);
        InitializeTree(*root);
    }
    return root;
}

}  // namespace Engine
