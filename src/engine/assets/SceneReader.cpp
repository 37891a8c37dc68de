#include "engine/assets/SceneReader.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/FieldReader.h"
#include "engine/assets/Json.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Layers.h"

namespace Engine {
namespace {

using JsonValue = nlohmann::ordered_json;

constexpr int kMaxTreeDepth = 64;

// Removes a half-built tree so that a failed load leaves nothing behind (it never went live).
void Discard(GameObject* root) {
    if (root) root->world().DiscardDormant(*root);
}

bool ApplyTransform(GameObject& o, const JsonValue& j, const std::string& where, ReadContext& ctx) {
    float v[3];
    if (auto it = j.find("position"); it != j.end()) {
        if (!Json::GetFloats(*it, v, 3)) return ctx.Fail(where + ".position", "expected [x, y, z]");
        o.transform().SetLocalPosition({v[0], v[1], v[2]});
    }
    if (auto it = j.find("rotation"); it != j.end()) {
        if (!Json::GetFloats(*it, v, 3))
            return ctx.Fail(where + ".rotation", "expected Euler angles [x, y, z]");
        o.transform().SetLocalEulerAngles({v[0], v[1], v[2]});
    }
    if (auto it = j.find("scale"); it != j.end()) {
        if (auto s = Json::GetFloat(*it)) {
            o.transform().SetLocalScale({*s, *s, *s});
        } else if (Json::GetFloats(*it, v, 3)) {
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
        if (auto layer = Json::GetInt32(*it); layer && *layer >= 0 && *layer < 32) {
            o.SetLayer(*layer);
        } else if (it->is_string() && Layers::NameToLayer(it->get<std::string>()) >= 0) {
            o.SetLayer(Layers::NameToLayer(it->get<std::string>()));
        } else {
            return ctx.Fail(where + ".layer", "unknown layer");
        }
    }
    return true;
}

bool ApplyComponents(GameObject& o, const JsonValue& j, const std::string& where, ReadContext& ctx,
                     GameObject* contextRoot) {
    auto it = j.find("components");
    if (it == j.end()) return true;
    if (!it->is_array()) return ctx.Fail(where + ".components", "expected a list");
    for (std::size_t i = 0; i < it->size(); ++i) {
        const JsonValue& cj = (*it)[i];
        // Put into words only for an error: a pickup is built from its template at every hit.
        auto at = [&] { return where + ".components[" + std::to_string(i) + "]"; };
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            return ctx.Fail(at(), "expected an object with a \"type\"");
        const std::string& type = cj["type"].get_ref<const std::string&>();
        // On a template's copy, an entry of a type the copy already has overrides its fields.
        Component* target = nullptr;
        for (const auto& existing : o.components())
            if (existing->TypeName() == type) {
                target = existing.get();
                break;
            }
        if (!target) {
            auto made = ComponentRegistry::Create(type);
            if (!made) return ctx.Fail(at() + ".type", "unknown component type \"" + type + "\"");
            target = &o.AddComponent(std::move(made));
        }
        if (auto e = cj.find("enabled"); e != cj.end()) {
            if (!e->is_boolean()) return ctx.Fail(at() + ".enabled", "expected a boolean");
            target->SetEnabled(e->get<bool>());
        }
        FieldReader reader(cj, ctx, where, i, type, contextRoot);
        target->VisitFields(reader);
        reader.CheckAllUsed({"type", "enabled"});
        if (!ctx.error.empty()) return false;
    }
    return true;
}

// `contextRoot`: nullopt for the root of a template (paths inside resolve from it), nullptr for
// scene content (paths resolve from the scene's roots), otherwise the template root in force.
using PathContext = std::optional<GameObject*>;

GameObject* BuildObject(const JsonValue& j, Scene& scene, Transform* parent, const std::string& where,
                        ReadContext& ctx, PathContext contextRoot, int depth);

bool BuildChildren(GameObject& o, const JsonValue& j, const std::string& where, ReadContext& ctx,
                   PathContext contextRoot, int depth) {
    auto it = j.find("children");
    if (it == j.end()) return true;
    if (!it->is_array()) return ctx.Fail(where + ".children", "expected a list");
    for (std::size_t i = 0; i < it->size(); ++i)
        if (!BuildObject((*it)[i], o.scene(), &o.transform(), where + ".children[" + std::to_string(i) + "]",
                         ctx, contextRoot, depth + 1))
            return false;
    return true;
}

GameObject* BuildObject(const JsonValue& j, Scene& scene, Transform* parent, const std::string& where,
                        ReadContext& ctx, PathContext contextRoot, int depth) {
    if (depth > kMaxTreeDepth) return ctx.Fail(where, "objects nested too deeply"), nullptr;
    if (!j.is_object()) return ctx.Fail(where, "expected an object"), nullptr;
    static const std::set<std::string> known{"name",     "prefab", "active",     "layer",   "position",
                                             "rotation", "scale",  "components", "children"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!known.count(it.key())) return ctx.Fail(where + "." + it.key(), "unknown member"), nullptr;

    GameObject* object = nullptr;
    if (auto p = j.find("prefab"); p != j.end()) {
        if (!p->is_string()) return ctx.Fail(where + ".prefab", "expected a template name"), nullptr;
        std::string error;
        auto asset = ctx.assets->Prefab(p->get<std::string>(), error);
        if (!asset) return ctx.Fail(where + ".prefab", error), nullptr;
        // The template's own references resolve inside the new copy.
        object =
            BuildObject(asset->json(), scene, parent, asset->file() + ":$", ctx, std::nullopt, depth + 1);
        if (!object) return nullptr;
    } else {
        std::string name = "GameObject";
        if (auto n = j.find("name"); n != j.end()) {
            if (!n->is_string()) return ctx.Fail(where + ".name", "expected a string"), nullptr;
            name = n->get<std::string>();
        }
        if (++ctx.objects > SceneReader::kMaxObjects) {
            ctx.Fail(where, "builds more than " + std::to_string(SceneReader::kMaxObjects) +
                                " objects (do templates copy each other over and over?)");
            return nullptr;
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

bool ResolveRefs(ReadContext& ctx, GameObject* sceneContextRoot) {
    for (auto& ref : ctx.refs) {
        GameObject* target = nullptr;
        GameObject* root = ref.contextRoot ? ref.contextRoot : sceneContextRoot;
        if (root) {
            target = (ref.path.empty() || ref.path == ".") ? root : root->Find(ref.path);
        } else {
            target = ctx.scene->Find(ref.path);
        }
        if (!target) return ctx.Fail(ref.where, "no object at \"" + ref.path + "\"");
        if (!ref.assign(target))
            return ctx.Fail(ref.where, "\"" + ref.path + "\" has no component of the field's type");
    }
    return true;
}

}  // namespace

bool SceneReader::ReadScene(const JsonValue& root, const std::string& file, std::string& error) {
    if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
        error = file + ": expected an object with an \"objects\" list";
        return false;
    }
    ReadContext ctx;
    ctx.assets = assets_;
    ctx.scene = scene_;
    const JsonValue& objects = root["objects"];
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (!BuildObject(objects[i], *scene_, nullptr, file + ":$.objects[" + std::to_string(i) + "]", ctx,
                         PathContext(nullptr), 0)) {
            error = ctx.error;
            // The copy that went over the cap sits deep in some template: say which scene asked for it.
            if (ctx.objects > kMaxObjects && !error.starts_with(file + ":")) error = file + ": " + error;
            return false;
        }
    }
    if (!ResolveRefs(ctx, nullptr)) {
        error = ctx.error;
        return false;
    }
    return true;
}

GameObject* SceneReader::ReadTemplate(const PrefabAsset& prefab, Transform* parent, std::string& error) {
    ReadContext ctx;
    ctx.assets = assets_;
    ctx.scene = scene_;
    GameObject* root =
        BuildObject(prefab.json(), *scene_, parent, prefab.file() + ":$", ctx, std::nullopt, 0);
    if (root && ResolveRefs(ctx, root)) return root;
    error = ctx.error;
    Discard(root);
    return nullptr;
}

bool SceneReader::ReadFields(Component& component, const JsonValue& fields, const std::string& where,
                             std::string& error) {
    ReadContext ctx;
    ctx.assets = assets_;
    ctx.scene = scene_;
    FieldReader reader(fields, ctx, where, nullptr);
    component.VisitFields(reader);
    reader.CheckAllUsed({"type", "enabled"});
    if (ctx.error.empty()) ResolveRefs(ctx, nullptr);
    error = ctx.error;
    return error.empty();
}

}  // namespace Engine
