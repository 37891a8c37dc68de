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
        std::vector<std::pair<GameObject*, Container*>> objects;
        std::vector<Container*> containers{&container};
        Collect(root, container, objects, containers);
        for (Container* c : containers) c->InjectInstances();
        for (auto [object, c] : objects) {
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
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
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
