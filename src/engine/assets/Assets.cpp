/*
 * Reads JSON from below one root folder and turns it into scenes and object copies. Names are
 * checked first, then the text is read and parsed, and a SceneReader builds objects that are not
 * yet live. A template copy then passes through Wire, which injects it before it is activated.
 * Copying an existing object takes the same path: its tree is written to JSON in memory, built,
 * and has its references mended before wiring. Parsed templates stay cached per Assets, while the
 * scene checks are one list shared by the whole program.
 */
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

// Works on bytes, not characters: 128 bytes pass and 129 do not, while UTF-8 bytes from 0x80 up
// are accepted.
bool Assets::IsSafeName(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    if (name == "." || name == "..") return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        // Where plain char is signed, a UTF-8 byte such as 0xC3 would be negative, fall below 0x20
        // and be refused without this cast.
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool Assets::ReadText(const std::filesystem::path& relative, std::string& out, std::string& error) const {
    // An absolute path yields a root part holding a separator or colon, which IsSafeName refuses.
    // This has to come before the join below, since joining an absolute path would discard root_.
    for (const auto& part : relative)
        if (!IsSafeName(part.string())) {
            error = "refused file name \"" + relative.string() + "\"";
            return false;
        }
    std::filesystem::path full = root_ / relative;
    std::error_code ec;
    const auto status = std::filesystem::status(full, ec);
    if (std::filesystem::is_directory(status)) {
        error = full.string() + " is a folder, not a file";
        return false;
    }
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        error = full.string() + " is not a regular file";
        return false;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        error = "cannot open " + full.string();
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        error = "cannot read " + full.string();
        return false;
    }
    out = ss.str();
    return true;
}

// Peels off one folder per turn: "ui/UIHUD" checks "ui", then "UIHUD" as the last name.
// "a/b/c/d/e" has four folders and passes; a fifth is refused. A leading, trailing or doubled
// slash leaves an empty piece, which IsSafeName rejects.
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
    // The name check can follow the cache lookup because only names that passed it are stored.
    // Failures are not stored, so a later call tries the file again.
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
    if (!SceneReader(this, scene).ReadScene(j, file, error)) return false;
    // Checks see the fully read scene and stop at the first failure, whose message gets the file
    // name in front. Nothing built so far is taken down here.
    for (const SceneCheck& check : SceneChecks())
        if (!check(scene, error)) {
            error = file + ": " + error;
            return false;
        }
    return true;
}

std::vector<Assets::SceneCheck>& Assets::SceneChecks() {
    // Created on first use, so a check added during another source file's static initialisation
    // still finds a constructed list.
    static std::vector<SceneCheck> checks;
    return checks;
}

void Assets::AddSceneCheck(SceneCheck check) {
    SceneChecks().push_back(std::move(check));
}

void Assets::UseAsSceneSource() {
    // The lambda keeps a bare `this`, so this object must outlive any scene load the world starts
    // through it.
    world_->SetSceneSource([this](Scene& scene, std::string& error) { return BuildScene(scene, error); });
}

bool ReadFields(Component& component, const Json& fields, const std::string& where, std::string& error) {
    return SceneReader(component.world().FindModule<Assets>(), component.scene())
        .ReadFields(component, fields, where, error);
}

namespace {

// Gives a new copy its collaborators from the nearest container, then makes it live.
GameObject* Wire(World& world, GameObject& root, Transform* parent) {
    // The search falls back from the parent's nearest container to the scene's own, then to the
    // project's.
    Container* container = parent ? ContainerFor(parent->gameObject()) : nullptr;
    if (!container) container = root.scene().container();
    if (!container) container = &world.ProjectContainer();
    // Injection comes before activation so that code run on going live already has its
    // collaborators.
    InjectTree(root, *container);
    // Under a parent that is not live the copy is injected but neither activated nor initialized
    // here.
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
    // With a parent, its scene wins over the active one, so the copy is built in the scene its
    // parent belongs to.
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

namespace {

// Deep enough for any authored tree; a copy deeper than this drops the rest.
constexpr int kMaxCopyDepth = 64;

// Writes a live tree in the authored form. References are left out (null): they are mended on the
// built copy, where a target inside the tree must become its counterpart in the copy.
Json WriteTree(const GameObject& o, int depth) {
    Json j = Json::object();
    j["name"] = o.name();
    if (!o.activeSelf()) j["active"] = false;
    if (o.layer() != 0) j["layer"] = o.layer();
    const Transform& t = o.transform();
    const Vector3 p = t.localPosition(), e = t.localEulerAngles(), s = t.localScale();
    j["position"] = {p.x, p.y, p.z};
    j["rotation"] = {e.x, e.y, e.z};
    j["scale"] = {s.x, s.y, s.z};
    Json components = Json::array();
    for (const auto& c : o.components()) {
        // The transform is skipped because the pose keys above already hold it. MendRefs repeats
        // these filters, including the registry test below, and must change along with them.
        if (c.get() == &o.transform() || c->IsDestroying()) continue;
        const std::string_view type = c->TypeName();
        if (!ComponentRegistry::Has(type)) continue;
        Json fields = WriteFields(*c, false);
        Json cj = Json::object();
        cj["type"] = std::string(type);
        if (!c->enabled()) cj["enabled"] = false;
        for (auto it = fields.begin(); it != fields.end(); ++it) cj[it.key()] = it.value();
        components.push_back(std::move(cj));
    }
    if (!components.empty()) j["components"] = std::move(components);
    // The root is depth 0, so objects down to depth 64 are written and only the children of those
    // at 64 are dropped.
    if (depth < kMaxCopyDepth && !o.children().empty()) {
        Json children = Json::array();
        for (const auto& child : o.children())
            if (!child->IsDestroying()) children.push_back(WriteTree(*child, depth + 1));
        j["children"] = std::move(children);
    }
    return j;
}

// Walks a component's fields and hands every object reference, in declaration order, to `onRef`.
class RefWalker final : public FieldVisitor {
public:
    explicit RefWalker(std::function<void(ObjectRefSlot&)> onRef) : onRef_(std::move(onRef)) {}
    void Visit(std::string_view, bool&) override {}
    void Visit(std::string_view, int&) override {}
    void Visit(std::string_view, float&) override {}
    void Visit(std::string_view, std::string&) override {}
    void Visit(std::string_view, Vector2&) override {}
    void Visit(std::string_view, Vector3&) override {}
    void Visit(std::string_view, Quaternion&) override {}
    void Visit(std::string_view, Color&) override {}
    void Visit(std::string_view, PrefabRef&) override {}
    void VisitEnum(std::string_view, int&, const EnumInfo*) override {}
    void VisitObjectRef(std::string_view, ObjectRefSlot& slot) override { onRef_(slot); }
    void VisitRecord(std::string_view, RecordSlot&) override {}
    // Visits elements in index order and never calls the unnamed callback, so two walks over lists
    // of equal shape meet their references in the same order.
    void VisitList(std::string_view, std::size_t size, const std::function<void(std::size_t)>&,
                   const std::function<void(FieldVisitor&, std::size_t)>& element) override {
        for (std::size_t i = 0; i < size; ++i) element(*this, i);
    }
    void VisitStruct(std::string_view, const std::function<void(FieldVisitor&)>& fields) override {
        fields(*this);
    }

private:
    std::function<void(ObjectRefSlot&)> onRef_;
};

// The copy's counterpart of an object of the original tree, found by walking the same child
// positions; nullptr for an object outside the tree.
GameObject* Counterpart(const GameObject& original, GameObject& copy, GameObject* target) {
    // Holds the child positions from the target up to the original root. For the second child of
    // the first child it collects 1, then 0, and the reversed walk below goes down through 0, then
    // 1. The root itself gives no steps and maps to the copy's root.
    std::vector<std::size_t> steps;
    for (GameObject* o = target; o; o = o->parent()) {
        if (o == &original) {
            GameObject* at = &copy;
            for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
                // The copy can have fewer children, for instance below the depth limit; the caller
                // then keeps the original target.
                if (*it >= at->children().size()) return nullptr;
                at = at->children()[*it].get();
            }
            return at;
        }
        GameObject* parent = o->parent();
        if (!parent) break;
        const auto& siblings = parent->children();
        std::size_t index = 0;
        while (index < siblings.size() && siblings[index].get() != o) ++index;
        steps.push_back(index);
    }
    return nullptr;
}

// Pairs each component with its copy and walks the fields twice: first reading targets from the
// original, then assigning them to the copy by position. With targets A, null, B the copy's third
// reference gets B. It then recurses into paired children, passing both roots along unchanged
// because Counterpart searches from there.
void MendRefs(const GameObject& originalRoot, const GameObject& original, GameObject& copyRoot,
              GameObject& copy) {
    // Both trees were written and built from the same list, so components and children line up
    // once the skipped ones are skipped the same way.
    std::vector<Component*> from, to;
    for (const auto& c : original.components())
        if (c.get() != &original.transform() && !c->IsDestroying() && ComponentRegistry::Has(c->TypeName()))
            from.push_back(c.get());
    for (const auto& c : copy.components())
        if (c.get() != &copy.transform()) to.push_back(c.get());
    for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) {
        std::vector<GameObject*> targets;
        // Null targets are stored too; dropping them would shift every later reference by one.
        RefWalker read([&](ObjectRefSlot& slot) { targets.push_back(slot.CurrentObject()); });
        from[i]->VisitFields(read);
        std::size_t next = 0;
        RefWalker write([&](ObjectRefSlot& slot) {
            if (next >= targets.size()) return;
            GameObject* target = targets[next++];
            if (!target) return;
            GameObject* inside = Counterpart(originalRoot, copyRoot, target);
            slot.Assigner()(inside ? inside : target);
        });
        to[i]->VisitFields(write);
    }
    std::vector<const GameObject*> children;
    for (const auto& c : original.children())
        if (!c->IsDestroying()) children.push_back(c.get());
    for (std::size_t i = 0; i < children.size() && i < copy.children().size(); ++i)
        MendRefs(originalRoot, *children[i], copyRoot, *copy.children()[i]);
}

}  // namespace

GameObject* Instantiate(World& world, const GameObject& original, Transform* parent) {
    Scene* scene = parent ? &parent->gameObject().scene() : &original.scene();
    // The whole tree is written before anything is built, so a parent inside the original cannot
    // make the copy contain itself. The asset is a one-off that never enters the prefab cache.
    PrefabAsset asset(original.name(), "copy of " + original.Path(), WriteTree(original, 0), false);
    std::string error;
    GameObject* root = world.Module<Assets>().BuildDormant(asset, *scene, parent, error);
    if (!root) {
        Log::Warning("Instantiate copy of " + original.Path() + " failed: " + error);
        return nullptr;
    }
    // References are mended while the copy is dormant, so code run on activation finds them set.
    MendRefs(original, original, *root, *root);
    return Wire(world, *root, parent);
}

}  // namespace Engine
