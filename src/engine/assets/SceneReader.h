#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace Engine {

class Assets;
class Component;
class GameObject;
class PrefabAsset;
class Scene;
class Transform;

// Builds authored JSON into dormant objects of one scene: object members (name, transform, layer,
// activity), components and their fields, children, template copies, and the object paths that fields
// name, resolved once the whole tree exists. Every member must be known and every value of the kind its
// field declares; the first fault stops the build with a message naming the file and the JSON path, and
// whatever was half built is discarded.
class SceneReader {
public:
    // The most objects one scene file (with every template copy it makes) or one template copy may
    // build: a few times the biggest level, far below what a phone's memory holds.
    static constexpr std::size_t kMaxObjects = 200000;

    // `assets` loads the templates the JSON names; without it, naming one is an error.
    SceneReader(Assets* assets, Scene& scene) : assets_(assets), scene_(&scene) {}

    // The members of a scene file: an object with an "objects" list, built as the scene's roots.
    bool ReadScene(const nlohmann::ordered_json& root, const std::string& file, std::string& error);
    // A dormant copy of a template under `parent` (a root of the scene when null); nullptr on failure.
    GameObject* ReadTemplate(const PrefabAsset& prefab, Transform* parent, std::string& error);
    // Applies a JSON object of field values to a component of the scene; paths resolve from the scene.
    bool ReadFields(Component& component, const nlohmann::ordered_json& fields, const std::string& where,
                    std::string& error);

private:
    Assets* assets_;
    Scene* scene_;
};

}  // namespace Engine
