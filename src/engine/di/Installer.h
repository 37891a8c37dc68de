#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/di/Container.h"

namespace Engine {

// Declares what a scene offers. Every one found in a scene (inactive objects included) runs
// into the scene's container before any component there is injected.
class MonoInstaller : public Component {
public:
    virtual void InstallBindings(Container& container) = 0;
};

// Declares what one object (a character, a chunk, a prop) offers to the components on it and
// below it. The object gets its own small container whose parent is the enclosing one; several
// object installers on the same object fill that same container, in component order.
class ObjectInstaller : public MonoInstaller {
public:
    ~ObjectInstaller() override;

    // The object's container once the tree has been injected; nullptr before.
    Container* context() const { return context_.get(); }

private:
    friend class TreeInjector;

    // Shared by every object installer on the object, so removing one keeps the others working.
    std::shared_ptr<Container> context_;
};

}  // namespace Engine
