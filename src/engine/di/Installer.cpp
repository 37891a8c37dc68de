#include "engine/di/Installer.h"

#include <utility>
#include <vector>

#include "engine/core/Scene.h"

namespace Engine {

ObjectInstaller::~ObjectInstaller() = default;

// Walks a tree once to make the object containers, then wires every component from its nearest.
class TreeInjector {
public:
    static void Inject(GameObject& root, Container& container) {
        // Lists kept between calls, since a pickup is built at every hit; an Inject may build another
        // tree, so each call works on its own stretch from its base, by index, and leaves the lists as
        // it found them.
        std::vector<std::pair<GameObject*, Container*>>& objects = Objects();
        std::vector<Container*>& containers = Containers();
        const std::size_t objectsBase = objects.size(), containersBase = containers.size();
        struct Restore {
            std::size_t objects, containers;
            ~Restore() {
                Objects().resize(objects);
                Containers().resize(containers);
            }
        } restore{objectsBase, containersBase};
        containers.push_back(&container);
        Collect(root, container, objects, containers);
        const std::size_t objectsEnd = objects.size(), containersEnd = containers.size();
        for (std::size_t k = containersBase; k < containersEnd; ++k) containers[k]->InjectInstances();
        for (std::size_t k = objectsBase; k < objectsEnd; ++k) {
            auto [object, c] = objects[k];
            // By index: a component's Inject must not add components, but if one does we stay safe.
            for (std::size_t i = 0; i < object->components().size(); ++i) c->Inject(*object->components()[i]);
        }
    }

    static Container* ContextOf(const GameObject& object) {
        for (ObjectInstaller* installer : object.GetComponents<ObjectInstaller>())
            if (installer->context_) return installer->context_.get();
        return nullptr;
    }

private:
    static std::vector<std::pair<GameObject*, Container*>>& Objects() {
        static thread_local std::vector<std::pair<GameObject*, Container*>> list;
        return list;
    }
    static std::vector<Container*>& Containers() {
        static thread_local std::vector<Container*> list;
        return list;
    }

    // Depth first in tree order, so an outer object's bindings exist before an inner one installs.
    static void Collect(GameObject& object, Container& enclosing,
                        std::vector<std::pair<GameObject*, Container*>>& objects,
                        std::vector<Container*>& containers) {
        Container* nearest = &enclosing;
        std::vector<ObjectInstaller*> installers = object.GetComponents<ObjectInstaller>();
        if (!installers.empty()) {
            std::shared_ptr<Container> context;
            for (ObjectInstaller* installer : installers)
                if (installer->context_) context = installer->context_;
            if (!context) {
                context = std::make_shared<Container>(&enclosing);
                context->SetObjectContext(true);
                for (ObjectInstaller* installer : installers) installer->context_ = context;
                for (ObjectInstaller* installer : installers) installer->InstallBindings(*context);
            }
            nearest = context.get();
            containers.push_back(nearest);
        }
        objects.emplace_back(&object, nearest);
        for (std::size_t i = 0; i < object.children().size(); ++i)
            Collect(*object.children()[i], *nearest, objects, containers);
    }
};

void InstallSceneContext(Scene& scene, Container& parent) {
    scene.SetContainer(std::make_unique<Container>(&parent));
    Container& container = *scene.container();
    for (MonoInstaller* installer : scene.FindObjectsOfType<MonoInstaller>(true))
        if (!dynamic_cast<ObjectInstaller*>(installer)) installer->InstallBindings(container);
    container.InjectInstances();
    for (std::size_t i = 0; i < scene.RootObjects().size(); ++i)
        InjectTree(*scene.RootObjects()[i], container);
}

void InjectTree(GameObject& root, Container& container) {
    TreeInjector::Inject(root, container);
}

void InitializeTree(GameObject& root) {
    // Kept between calls; an Initialize may build and initialize another tree, which works above
    // this call's base and leaves the stack as it found it.
    static thread_local std::vector<GameObject*> stack;
    const std::size_t base = stack.size();
    struct Restore {
        std::size_t base;
        ~Restore() { stack.resize(base); }
    } restore{base};
    stack.push_back(&root);
    while (stack.size() > base) {
        GameObject* object = stack.back();
        stack.pop_back();
        if (Container* context = TreeInjector::ContextOf(*object)) context->Initialize();
        const auto& children = object->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
    }
}

Container* ContainerFor(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (Container* context = TreeInjector::ContextOf(*o)) return context;
    return object.scene().container();
}

}  // namespace Engine
