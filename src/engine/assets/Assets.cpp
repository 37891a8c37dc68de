#include "engine/assets/Assets.h"

#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/di/Container.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace Engine {

using Json = nlohmann::ordered_json;

namespace {

constexpr int kMaxTreeDepth = 64;

// Everything one build needs to report errors and to resolve references once the tree exists.
struct BuildContext {
    Assets* assets = nullptr;
    Scene* scene = nullptr;
    struct PendingRef {
        std::function<bool(GameObject*)> assign;
        std::string path;
        std::string where;
        GameObject* contextRoot;  // prefab content resolves paths from its root; scenes from theirs
        std::string targetType;
    };
    std::vector<PendingRef> refs;
    std::string error;

    bool Fail(const std::string& where, const std::string& message) {
        if (error.empty()) error = where + ": " + message;
        return false;
    }
};

bool ReadNumber(const Json& j, float& out) {
    if (!j.is_number()) return false;
    out = j.get<float>();
    return true;
}

bool ReadVector(const Json& j, float* out, std::size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!ReadNumber(j[i], out[i])) return false;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadColor(const Json& j, Color& out) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        if (s.size() != 6 && s.size() != 8) return false;
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < s.size() / 2; ++i) {
            int hi = HexDigit(s[2 * i]), lo = HexDigit(s[2 * i + 1]);
            if (hi < 0 || lo < 0) return false;
            c[i] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    float c[4] = {1, 1, 1, 1};
    if (j.is_array() && j.size() == 3 && ReadVector(j, c, 3)) {
        out = {c[0], c[1], c[2], 1};
        return true;
    }
    if (ReadVector(j, c, 4)) {
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return false;
}

class JsonFieldReader final : public FieldVisitor {
public:
    JsonFieldReader(const Json& object, BuildContext& ctx, std::string where, GameObject* contextRoot)
        : object_(object), ctx_(ctx), where_(std::move(where)), contextRoot_(contextRoot) {}

    // Every authored member must name a declared field: a typo is an error, not a silent default.
    void CheckAllUsed(std::initializer_list<std::string_view> reserved) {
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            if (std::find(reserved.begin(), reserved.end(), it.key()) != reserved.end()) continue;
            if (!used_.count(it.key())) ctx_.Fail(where_ + "." + it.key(), "unknown field");
        }
    }

    void Visit(std::string_view name, bool& v) override {
        if (const Json* j = Get(name)) {
            if (j->is_boolean()) v = j->get<bool>();
            else Bad(name, "a boolean");
        }
    }
    void Visit(std::string_view name, int& v) override {
        if (const Json* j = Get(name)) {
            if (j->is_number_integer() && j->get<long long>() >= INT32_MIN && j->get<long long>() <= INT32_MAX)
                v = static_cast<int>(j->get<long long>());
            else Bad(name, "a 32-bit integer");
        }
    }
    void Visit(std::string_view name, float& v) override {
        if (const Json* j = Get(name)) {
            if (!ReadNumber(*j, v)) Bad(name, "a number");
        }
    }
    void Visit(std::string_view name, std::string& v) override {
        if (const Json* j = Get(name)) {
            if (j->is_string()) v = j->get<std::string>();
            else Bad(name, "a string");
        }
    }
    void Visit(std::string_view name, Vector2& v) override {
        if (const Json* j = Get(name)) {
            float f[2];
            if (ReadVector(*j, f, 2)) v = {f[0], f[1]};
            else Bad(name, "[x, y]");
        }
    }
    void Visit(std::string_view name, Vector3& v) override {
        if (const Json* j = Get(name)) {
            float f[3];
            if (ReadVector(*j, f, 3)) v = {f[0], f[1], f[2]};
            else Bad(name, "[x, y, z]");
        }
    }
    void Visit(std::string_view name, Quaternion& v) override {
        if (const Json* j = Get(name)) {
            float f[4];
            if (j->is_array() && j->size() == 3 && ReadVector(*j, f, 3)) v = Quaternion::Euler(f[0], f[1], f[2]);
            else if (ReadVector(*j, f, 4)) v = Quaternion{f[0], f[1], f[2], f[3]}.normalized();
            else Bad(name, "Euler angles [x, y, z] in degrees");
        }
    }
    void Visit(std::string_view name, Color& v) override {
        if (const Json* j = Get(name)) {
            if (!ReadColor(*j, v)) Bad(name, "a colour \"#rrggbb[aa]\" or [r, g, b(, a)]");
        }
    }
    void Visit(std::string_view name, PrefabRef& v) override {
        const Json* j = Get(name);
        if (!j) return;
        if (j->is_null()) {
            v = {};
            return;
        }
        if (!j->is_string()) return Bad(name, "a template name");
        std::string error;
        auto asset = ctx_.assets->Prefab(j->get<std::string>(), error);
        if (!asset) return (void)ctx_.Fail(At(name), error);
        v = PrefabRef{asset->name(), asset};
    }
    void VisitEnum(std::string_view name, int& v, const EnumInfo* info) override {
        const Json* j = Get(name);
        if (!j) return;
        if (j->is_number_integer()) {
            v = j->get<int>();
        } else if (j->is_string() && info) {
            if (const int* value = info->ValueOf(j->get<std::string>())) v = *value;
            else ctx_.Fail(At(name), "unknown value \"" + j->get<std::string>() + "\"");
        } else {
            Bad(name, "an enumeration value");
        }
    }
    void VisitObjectRef(std::string_view name, ObjectRefSlot& slot) override {
        const Json* j = Get(name);
        if (!j) return;
        if (j->is_null()) {
            slot.Assigner()(nullptr);
            return;
        }
        if (!j->is_string()) return Bad(name, "a path to an object");
        ctx_.refs.push_back({slot.Assigner(), j->get<std::string>(), At(name), contextRoot_, std::string(slot.TargetType())});
    }
    void VisitRecord(std::string_view name, RecordSlot& slot) override {
        const Json* j = Get(name);
        if (!j) return;
        if (j->is_null()) {
            slot.Assign(nullptr);
            return;
        }
        if (!j->is_string()) return Bad(name, "a record name");
        bool known = false;
        const void* record = RecordRegistry::Find(slot.Type(), j->get<std::string>(), &known);
        if (!known)
            return (void)ctx_.Fail(At(name), "no table of " + RecordRegistry::LabelOf(slot.Type()) + " is loaded");
        if (!record)
            return (void)ctx_.Fail(At(name), "unknown " + RecordRegistry::LabelOf(slot.Type()) + " \"" +
                                                 j->get<std::string>() + "\"");
        slot.Assign(record);
    }
    void VisitList(std::string_view name, std::size_t, const std::function<void(std::size_t)>& resize,
                   const std::function<void(FieldVisitor&, std::size_t)>& element) override {
        const Json* j = Get(name);
        if (!j) return;
        if (!j->is_array()) return Bad(name, "a list");
        resize(j->size());
        for (std::size_t i = 0; i < j->size(); ++i) {
            Json wrapper = Json::object();
            wrapper[std::string(name)] = (*j)[i];
            JsonFieldReader inner(wrapper, ctx_, where_ + "." + std::string(name) + "[" + std::to_string(i) + "]",
                                  contextRoot_);
            inner.nameOverride_ = true;
            element(inner, i);
        }
    }
    void VisitStruct(std::string_view name, const std::function<void(FieldVisitor&)>& fields) override {
        const Json* j = Get(name);
        if (!j) return;
        if (!j->is_object()) return Bad(name, "an object");
        JsonFieldReader inner(*j, ctx_, At(name), contextRoot_);
        fields(inner);
        inner.CheckAllUsed({});
    }

private:
    const Json* Get(std::string_view name) {
        std::string key(name);
        used_.insert(key);
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    std::string At(std::string_view name) const {
        return nameOverride_ ? where_ : where_ + "." + std::string(name);
    }
    void Bad(std::string_view name, const char* expected) { ctx_.Fail(At(name), std::string("expected ") + expected); }

    const Json& object_;
    BuildContext& ctx_;
    std::string where_;
    GameObject* contextRoot_;
    std::set<std::string> used_;
    bool nameOverride_ = false;
};

class JsonFieldWriter final : public FieldVisitor {
public:
    Json out = Json::object();

    void Visit(std::string_view n, bool& v) override { out[std::string(n)] = v; }
    void Visit(std::string_view n, int& v) override { out[std::string(n)] = v; }
    void Visit(std::string_view n, float& v) override { out[std::string(n)] = v; }
    void Visit(std::string_view n, std::string& v) override { out[std::string(n)] = v; }
    void Visit(std::string_view n, Vector2& v) override { out[std::string(n)] = {v.x, v.y}; }
    void Visit(std::string_view n, Vector3& v) override { out[std::string(n)] = {v.x, v.y, v.z}; }
    void Visit(std::string_view n, Quaternion& v) override {
        Vector3 e = v.eulerAngles();
        out[std::string(n)] = {e.x, e.y, e.z};
    }
    void Visit(std::string_view n, Color& v) override { out[std::string(n)] = {v.r, v.g, v.b, v.a}; }
    void Visit(std::string_view n, PrefabRef& v) override {
        out[std::string(n)] = v ? Json(v.name) : Json(nullptr);
    }
    void VisitEnum(std::string_view n, int& v, const EnumInfo* info) override {
        const std::string* name = info ? info->NameOf(v) : nullptr;
        out[std::string(n)] = name ? Json(*name) : Json(v);
    }
    void VisitObjectRef(std::string_view n, ObjectRefSlot& slot) override {
        GameObject* o = slot.CurrentObject();
        out[std::string(n)] = o ? Json(o->Path()) : Json(nullptr);
    }
    void VisitRecord(std::string_view n, RecordSlot& slot) override {
        const void* r = slot.Current();
        out[std::string(n)] = r ? Json(RecordRegistry::NameOf(slot.Type(), r)) : Json(nullptr);
    }
    void VisitList(std::string_view n, std::size_t size, const std::function<void(std::size_t)>&,
                   const std::function<void(FieldVisitor&, std::size_t)>& element) override {
        Json list = Json::array();
        for (std::size_t i = 0; i < size; ++i) {
            JsonFieldWriter inner;
            element(inner, i);
            list.push_back(inner.out.begin() == inner.out.end() ? Json(nullptr) : inner.out.begin().value());
        }
        out[std::string(n)] = std::move(list);
    }
    void VisitStruct(std::string_view n, const std::function<void(FieldVisitor&)>& fields) override {
        JsonFieldWriter inner;
        fields(inner);
        out[std::string(n)] = std::move(inner.out);
    }
};

// Removes a half-built tree so that a failed load leaves nothing behind (it never went live).
void Discard(GameObject* root) {
    if (root) root->world().DiscardDormant(*root);
}

bool ApplyTransform(GameObject& o, const Json& j, const std::string& where, BuildContext& ctx) {
    float v[3];
    if (auto it = j.find("position"); it != j.end()) {
        if (!ReadVector(*it, v, 3)) return ctx.Fail(where + ".position", "expected [x, y, z]");
        o.transform().SetLocalPosition({v[0], v[1], v[2]});
    }
    if (auto it = j.find("rotation"); it != j.end()) {
        if (!ReadVector(*it, v, 3)) return ctx.Fail(where + ".rotation", "expected Euler angles [x, y, z]");
        o.transform().SetLocalEulerAngles({v[0], v[1], v[2]});
    }
    if (auto it = j.find("scale"); it != j.end()) {
        if (it->is_number()) {
            float s = it->get<float>();
            o.transform().SetLocalScale({s, s, s});
        } else if (ReadVector(*it, v, 3)) {
            o.transform().SetLocalScale({v[0], v[1], v[2]});
        } else {
            return ctx.Fail(where + ".scale", "expected [x, y, z] or a number");
        }
    }
    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean()) return ctx.Fail(where + ".active", "expected a boolean");
        o.SetActive(it->get<bool>());
    }
    if (auto it = j.find("layer"); it != j.end()) {
        if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() < 32) {
            o.SetLayer(it->get<int>());
        } else if (it->is_string() && Layers::NameToLayer(it->get<std::string>()) >= 0) {
            o.SetLayer(Layers::NameToLayer(it->get<std::string>()));
        } else {
            return ctx.Fail(where + ".layer", "unknown layer");
        }
    }
    return true;
}

bool ApplyComponents(GameObject& o, const Json& j, const std::string& where, BuildContext& ctx,
                     GameObject* contextRoot) {
    auto it = j.find("components");
    if (it == j.end()) return true;
    if (!it->is_array()) return ctx.Fail(where + ".components", "expected a list");
    for (std::size_t i = 0; i < it->size(); ++i) {
        const Json& cj = (*it)[i];
        std::string at = where + ".components[" + std::to_string(i) + "]";
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            return ctx.Fail(at, "expected an object with a \"type\"");
        std::string type = cj["type"].get<std::string>();
        // On a template's copy, an entry of a type the copy already has overrides its fields.
        Component* target = nullptr;
        for (const auto& existing : o.components())
            if (existing->TypeName() == type) {
                target = existing.get();
                break;
            }
        if (!target) {
            auto made = ComponentRegistry::Create(type);
            if (!made) return ctx.Fail(at + ".type", "unknown component type \"" + type + "\"");
            target = &o.AddComponent(std::move(made));
        }
        if (auto e = cj.find("enabled"); e != cj.end()) {
            if (!e->is_boolean()) return ctx.Fail(at + ".enabled", "expected a boolean");
            target->SetEnabled(e->get<bool>());
        }
        JsonFieldReader reader(cj, ctx, at + "(" + type + ")", contextRoot);
        target->VisitFields(reader);
        reader.CheckAllUsed({"type", "enabled"});
        if (!ctx.error.empty()) return false;
    }
    return true;
}

// `contextRoot`: nullopt for the root of a template (paths inside resolve from it), nullptr for
// scene content (paths resolve from the scene's roots), otherwise the template root in force.
using PathContext = std::optional<GameObject*>;

GameObject* BuildObject(const Json& j, Scene& scene, Transform* parent, const std::string& where, BuildContext& ctx,
                        PathContext contextRoot, int depth);

bool BuildChildren(GameObject& o, const Json& j, const std::string& where, BuildContext& ctx, PathContext contextRoot,
                   int depth) {
    auto it = j.find("children");
    if (it == j.end()) return true;
    if (!it->is_array()) return ctx.Fail(where + ".children", "expected a list");
    for (std::size_t i = 0; i < it->size(); ++i)
        if (!BuildObject((*it)[i], o.scene(), &o.transform(), where + ".children[" + std::to_string(i) + "]", ctx,
                         contextRoot, depth + 1))
            return false;
    return true;
}

GameObject* BuildObject(const Json& j, Scene& scene, Transform* parent, const std::string& where, BuildContext& ctx,
                        PathContext contextRoot, int depth) {
    if (depth > kMaxTreeDepth) return ctx.Fail(where, "objects nested too deeply"), nullptr;
    if (!j.is_object()) return ctx.Fail(where, "expected an object"), nullptr;
    static const std::set<std::string> known{"name",  "prefab",     "active",   "layer",   "position",
                                             "rotation", "scale",   "components", "children"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!known.count(it.key())) return ctx.Fail(where + "." + it.key(), "unknown member"), nullptr;

    GameObject* object = nullptr;
    if (auto p = j.find("prefab"); p != j.end()) {
        if (!p->is_string()) return ctx.Fail(where + ".prefab", "expected a template name"), nullptr;
        std::string error;
        auto asset = ctx.assets->Prefab(p->get<std::string>(), error);
        if (!asset) return ctx.Fail(where + ".prefab", error), nullptr;
        // The template's own references resolve inside the new copy.
        object = BuildObject(asset->json(), scene, parent, asset->file() + ":$", ctx, std::nullopt, depth + 1);
        if (!object) return nullptr;
    } else {
        std::string name = "GameObject";
        if (auto n = j.find("name"); n != j.end()) {
            if (!n->is_string()) return ctx.Fail(where + ".name", "expected a string"), nullptr;
            name = n->get<std::string>();
        }
        object = &scene.CreateDormantObject(std::move(name), parent);
    }
    GameObject* root = contextRoot ? *contextRoot : object;
    if (auto n = j.find("name"); n != j.end() && n->is_string()) object->SetName(n->get<std::string>());
    if (!ApplyTransform(*object, j, where, ctx) || !ApplyComponents(*object, j, where, ctx, root) ||
        !BuildChildren(*object, j, where, ctx, root, depth)) {
        Discard(object);
        return nullptr;
    }
    return object;
}

bool ResolveRefs(BuildContext& ctx, GameObject* sceneContextRoot) {
    for (auto& ref : ctx.refs) {
        GameObject* target = nullptr;
        GameObject* root = ref.contextRoot ? ref.contextRoot : sceneContextRoot;
        if (root) {
            target = (ref.path.empty() || ref.path == ".") ? root : root->Find(ref.path);
        } else {
            target = ctx.scene->Find(ref.path);
        }
        if (!target) return ctx.Fail(ref.where, "no object at \"" + ref.path + "\"");
        if (!ref.assign(target)) return ctx.Fail(ref.where, "\"" + ref.path + "\" has no component of the field's type");
    }
    return true;
}


}  // namespace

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

GameObject* Assets::BuildDormant(const PrefabAsset& prefab, Scene& scene, Transform* parent, std::string& error) {
    BuildContext ctx;
    ctx.assets = this;
    ctx.scene = &scene;
    GameObject* root = BuildObject(prefab.json(), scene, parent, prefab.file() + ":$", ctx, std::nullopt, 0);
    if (root && ResolveRefs(ctx, root)) return root;
    error = ctx.error;
    Discard(root);
    return nullptr;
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
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        error = file + ": expected an object with an \"objects\" list";
        return false;
    }
    BuildContext ctx;
    ctx.assets = this;
    ctx.scene = &scene;
    const Json& objects = j["objects"];
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (!BuildObject(objects[i], scene, nullptr, file + ":$.objects[" + std::to_string(i) + "]", ctx,
                         PathContext(nullptr), 0)) {
            error = ctx.error;
            return false;
        }
    }
    if (!ResolveRefs(ctx, nullptr)) {
        error = ctx.error;
        return false;
    }
    return true;
}

void Assets::UseAsSceneSource() {
    world_->SetSceneSource([this](Scene& scene, std::string& error) { return BuildScene(scene, error); });
}

bool ReadFields(Component& component, const Json& fields, const std::string& where, std::string& error) {
    BuildContext ctx;
    ctx.scene = &component.scene();
    ctx.assets = component.world().FindModule<Assets>();
    JsonFieldReader reader(fields, ctx, where, nullptr);
    component.VisitFields(reader);
    reader.CheckAllUsed({"type", "enabled"});
    if (ctx.error.empty()) ResolveRefs(ctx, nullptr);
    error = ctx.error;
    return error.empty();
}

Json WriteFields(Component& component) {
    JsonFieldWriter writer;
    component.VisitFields(writer);
    return std::move(writer.out);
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
