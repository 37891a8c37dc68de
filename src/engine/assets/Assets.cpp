#include "engine/assets/Assets.h"

#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "engine/assets/SceneReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/di/Container.h"

namespace Engine {

using Json = nlohmann::ordered_json;

bool Assets::IsSafeName(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    if (name == "." || name == "..") return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool Assets::ReadText(const std::filesystem::path& relative, std::string& out, std::string& error) const {
    for (const auto& part : relative)
        if (!IsSafeName(part.string())) {
            error = "refused file name \"" + relative.string() + "\"";
            return false;
        }
    std::filesystem::path full = root_ / relative;
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        error = "cannot open " + full.string();
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

bool Assets::IsSafePrefabName(std::string_view name) {
    constexpr int kMaxFolders = 4;
    int folders = 0;
    while (true) {
        const std::size_t slash = name.find('/');
        if (slash == std::string_view::npos) return IsSafeName(name);
        if (++folders > kMaxFolders || !IsSafeName(name.substr(0, slash))) return false;
        name.remove_prefix(slash + 1);
    }
}

bool Assets::SceneExists(std::string_view name) const {
    if (!IsSafeName(name)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(root_ / "scenes" / (std::string(name) + ".json"), ec);
}

std::shared_ptr<const PrefabAsset> Assets::Prefab(std::string_view name, std::string& error) {
    if (auto it = prefabs_.find(name); it != prefabs_.end()) return it->second;
    if (!IsSafePrefabName(name)) {
        error = "refused template name \"" + std::string(name) + "\"";
        return nullptr;
    }
    std::string file = "prefabs/" + std::string(name) + ".json";
    std::string text;
    if (!ReadText(std::filesystem::path("prefabs") / (std::string(name) + ".json"), text, error)) {
        error = "no template \"" + std::string(name) + "\" (" + error + ")";
        return nullptr;
    }
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = file + ": not a JSON object";
        return nullptr;
    }
    auto asset = std::make_shared<const PrefabAsset>(std::string(name), file, std::move(j));
    prefabs_.emplace(std::string(name), asset);
    return asset;
}

PrefabRef Assets::PrefabByName(std::string_view name) {
    std::string error;
    auto asset = Prefab(name, error);
    if (!asset) {
        Log::Warning(error);
        return {};
    }
    return PrefabRef{asset->name(), asset};
}

GameObject* Assets::BuildDormant(const PrefabAsset& prefab, Scene& scene, Transform* parent,
                                 std::string& error) {
    return SceneReader(this, scene).ReadTemplate(prefab, parent, error);
}

bool Assets::BuildScene(Scene& scene, std::string& error) {
    if (!IsSafeName(scene.name())) {
        error = "refused scene name \"" + scene.name() + "\"";
        return false;
    }
    std::string file = "scenes/" + scene.name() + ".json";
    std::string text;
    if (!ReadText(std::filesystem::path("scenes") / (scene.name() + ".json"), text, error)) return false;
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = file + ": malformed JSON";
        return false;
    }
    return SceneReader(this, scene).ReadScene(j, file, error);
}

void Assets::UseAsSceneSource() {
    world_->SetSceneSource([this](Scene& scene, std::string& error) { return BuildScene(scene, error); });
}

bool ReadFields(Component& component, const Json& fields, const std::string& where, std::string& error) {
    return SceneReader(component.world().FindModule<Assets>(), component.scene())
        .ReadFields(component, fields, where, error);
}

namespace {

// Gives a new copy its collaborators from the nearest container, then makes it live.
GameObject* Wire(World& world, GameObject& root, Transform* parent) {
    Container* container = parent ? ContainerFor(parent->gameObject()) : nullptr;
    if (!container) container = root.scene().container();
    if (!container) container = &world.ProjectContainer();
    InjectTree(root, *container);
    bool live = parent ? parent->gameObject().IsLive() : true;
    if (live) {
        world.Activate(root);
        InitializeTree(root);
    }
    return &root;
}

}  // namespace

namespace {

// A dormant copy in the parent's scene (else the active one); nullptr with a warning on failure.
GameObject* BuildCopy(World& world, const PrefabRef& prefab, Transform* parent) {
    if (!prefab) {
        Log::Warning("Instantiate: empty template");
        return nullptr;
    }
    Scene* scene = parent ? &parent->gameObject().scene() : world.activeScene();
    if (!scene) scene = &world.CreateScene("Untitled");
    std::string error;
    GameObject* root = world.Module<Assets>().BuildDormant(*prefab.asset, *scene, parent, error);
    if (!root) Log::Warning("Instantiate \"" + prefab.name + "\" failed: " + error);
    return root;
}

}  // namespace

GameObject* Instantiate(World& world, const PrefabRef& prefab, Transform* parent) {
    GameObject* root = BuildCopy(world, prefab, parent);
    return root ? Wire(world, *root, parent) : nullptr;
}

GameObject* Instantiate(World& world, const PrefabRef& prefab, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    GameObject* root = BuildCopy(world, prefab, parent);
    if (!root) return nullptr;
    // Placed before it goes live, so Awake and OnEnable already see the final pose.
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    return Wire(world, *root, parent);
}

}  // namespace Engine
