#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"

namespace Engine {

struct TemplatePlan;

// An authored object template, parsed once and built as often as it is instantiated.
class PrefabAsset {
public:
    // `keepsPlan`: whether its copies are built from the plan of its first good build (a one-off
    // tree written for a single copy keeps none).
    PrefabAsset(std::string name, std::string file, nlohmann::ordered_json root, bool keepsPlan = true)
        : name_(std::move(name)), file_(std::move(file)), root_(std::move(root)), keepsPlan_(keepsPlan) {}
    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }
    const nlohmann::ordered_json& json() const { return root_; }

    // The steps of its last good build (see TemplatePlan); a cache, so kept on the const asset.
    const std::shared_ptr<const TemplatePlan>& plan() const { return plan_; }
    bool KeepsPlan() const { return keepsPlan_; }
    // `keep` false: the template is never planned again (a replay found it cannot repeat it).
    void SetPlan(std::shared_ptr<const TemplatePlan> plan, bool keep) const {
        plan_ = std::move(plan);
        keepsPlan_ = keepsPlan_ && keep;
    }

private:
    std::string name_;
    std::string file_;
    nlohmann::ordered_json root_;
    mutable std::shared_ptr<const TemplatePlan> plan_;
    mutable bool keepsPlan_;
};

// The game's read-only data folder: scenes and prefabs as JSON. Names from data are names,
// never paths: anything that could leave the folder is refused.
class Assets final : public WorldModule {
public:
    explicit Assets(World& world) : world_(&world) {}

    void SetRoot(std::filesystem::path root) { root_ = std::move(root); }
    const std::filesystem::path& Root() const { return root_; }

    // Plain names only: not empty, no separators, no "..", printable, not too long.
    static bool IsSafeName(std::string_view name);
    // A template's name may also sit in a subfolder of prefabs/ ("ui/UIHUD"): plain names joined by
    // single '/', at most a few deep.
    static bool IsSafePrefabName(std::string_view name);

    bool SceneExists(std::string_view name) const;
    // Builds the scene file `scenes/<scene.name()>.json` into the (dormant) scene.
    bool BuildScene(Scene& scene, std::string& error);
    // Points the world's scene loading at this folder.
    void UseAsSceneSource();

    // A rule every built scene must pass before it goes live (a level site must have a price, say).
    // A failing check makes the load fail with its message; checks run in the order added.
    using SceneCheck = std::function<bool(Scene& scene, std::string& error)>;
    static void AddSceneCheck(SceneCheck check);

    // A prefab by asset name (`prefabs/<name>.json`), cached; nullptr with a message on failure.
    std::shared_ptr<const PrefabAsset> Prefab(std::string_view name, std::string& error);
    PrefabRef PrefabByName(std::string_view name);

    // Builds a dormant copy of a template in `scene` (under `parent` if given). References
    // inside the template point into the copy. Returns nullptr with a message on failure.
    GameObject* BuildDormant(const PrefabAsset& prefab, Scene& scene, Transform* parent, std::string& error);

    // Reads a text file below the root (relative path of safe names).
    bool ReadText(const std::filesystem::path& relative, std::string& out, std::string& error) const;

private:
    static std::vector<SceneCheck>& SceneChecks();

    World* world_;
    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<const PrefabAsset>, std::less<>> prefabs_;
};

// Makes a live, injected copy of a template: built dormant, given its collaborators from the
// scene's (or an enclosing object's) container, then activated. Nullptr with a warning on failure.
GameObject* Instantiate(World& world, const PrefabRef& prefab, Transform* parent = nullptr);
GameObject* Instantiate(World& world, const PrefabRef& prefab, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
// Makes a live, injected copy of an object tree as it stands now (a dragged copy of a cell's item):
// authored fields, names, activity and poses are copied; references to objects inside the tree
// point into the copy, references outside it keep their targets. Components of unregistered types
// are left out. Nullptr with a warning on failure.
GameObject* Instantiate(World& world, const GameObject& original, Transform* parent = nullptr);

// Binds a factory that makes copies of `prefab` in `scene` (under the parent given to Create)
// and wires them from `container`: the "factory from a template" binding.
template <class T>
Factory<T>& BindTemplateFactory(Container& container, Scene& scene, PrefabRef prefab) {
    Scene* target = &scene;
    return container.BindFactory<T>([target, prefab](Transform* parent) -> GameObject* {
        if (!prefab) {
            Log::Warning("factory has no template");
            return nullptr;
        }
        std::string error;
        Scene& into = parent ? parent->gameObject().scene() : *target;
        GameObject* root = into.world().Module<Assets>().BuildDormant(*prefab.asset, into, parent, error);
        if (!root) Log::Warning("template \"" + prefab.name + "\" failed to build: " + error);
        return root;
    });
}

// Applies a JSON object of field values to a component (used by loaders and tools).
bool ReadFields(Component& component, const nlohmann::ordered_json& fields, const std::string& where,
                std::string& error);
// The component's authored fields as JSON (used by debug views and copies).
// Without `withRefs`, object references are written as null.
nlohmann::ordered_json WriteFields(Component& component, bool withRefs = true);

}  // namespace Engine
