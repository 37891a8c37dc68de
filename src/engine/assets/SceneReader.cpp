/*
 * Builds trees of dormant game objects from JSON, and reads loose fields into a component that
 * already exists. BuildObject creates an object or copies a template, then applies transform,
 * components and children; object paths gather in the ReadContext, and ResolveRefs looks them up
 * once the tree stands. A template read from JSON can also record a TemplatePlan, a flat list of
 * steps with parsed values, which Replay runs for later copies. Where Replay gives up,
 * ReadTemplate goes back to the JSON, so a change to the building steps must be made on both
 * paths.
 */
#include "engine/assets/SceneReader.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/FieldReader.h"
#include "engine/assets/Json.h"
#include "engine/assets/TemplatePlan.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Layers.h"
#include "engine/core/SpareNames.h"

namespace Engine {
namespace {

using JsonValue = nlohmann::ordered_json;

// Bounds BuildObject's recursion through children and template references alike. A template whose
// root copies itself creates no object on the way down, so the object cap would not stop it; this
// does.
constexpr int kMaxTreeDepth = 64;

// Removes a half-built tree so that a failed load leaves nothing behind (it never went live).
void Discard(GameObject* root) {
    if (root) root->world().DiscardDormant(*root);
}

// Adds a step on `o` to the plan being recorded (if one is); null otherwise.
BuildStep* Record(ReadContext& ctx, BuildStep::Kind kind, const GameObject& o) {
    // The object must already be in planObjects, or its number comes out as -1. Fill in the
    // returned step before adding another, since the list may move when it grows.
    if (!ctx.plan) return nullptr;
    BuildStep& step = ctx.plan->steps.emplace_back();
    step.kind = kind;
    step.object = ctx.PlanIndexOf(&o);
    return &step;
}

// Applies the members that are present and leaves the rest alone, so an entry that copies a
// template overrides only what it names. The first bad member ends it with the earlier ones
// already applied; BuildObject then discards the object.
bool ApplyTransform(GameObject& o, const JsonValue& j, const std::string& where, ReadContext& ctx) {
    float v[3];
    if (auto it = j.find("position"); it != j.end()) {
        if (!Json::GetFloats(*it, v, 3)) return ctx.Fail(where + ".position", "expected [x, y, z]");
        o.transform().SetLocalPosition({v[0], v[1], v[2]});
        if (BuildStep* step = Record(ctx, BuildStep::Kind::Position, o)) step->vector = {v[0], v[1], v[2]};
    }
    if (auto it = j.find("rotation"); it != j.end()) {
        if (!Json::GetFloats(*it, v, 3))
            return ctx.Fail(where + ".rotation", "expected Euler angles [x, y, z]");
        o.transform().SetLocalEulerAngles({v[0], v[1], v[2]});
        if (BuildStep* step = Record(ctx, BuildStep::Kind::Euler, o)) step->vector = {v[0], v[1], v[2]};
    }
    if (auto it = j.find("scale"); it != j.end()) {
        // One number scales all three axes: 2 becomes (2, 2, 2) and is recorded that way, so a
        // replay knows a single form of scale.
        if (auto s = Json::GetFloat(*it)) {
            o.transform().SetLocalScale({*s, *s, *s});
            if (BuildStep* step = Record(ctx, BuildStep::Kind::Scale, o)) step->vector = {*s, *s, *s};
        } else if (Json::GetFloats(*it, v, 3)) {
            o.transform().SetLocalScale({v[0], v[1], v[2]});
            if (BuildStep* step = Record(ctx, BuildStep::Kind::Scale, o)) step->vector = {v[0], v[1], v[2]};
        } else {
            return ctx.Fail(where + ".scale", "expected [x, y, z] or a number");
        }
    }
    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean()) return ctx.Fail(where + ".active", "expected a boolean");
        o.SetActive(it->get<bool>());
        if (BuildStep* step = Record(ctx, BuildStep::Kind::Active, o)) step->flag = it->get<bool>();
    }
    if (auto it = j.find("layer"); it != j.end()) {
        // A number must lie in 0 to 31. 32 drops to the name test, is not a string, and ends as an
        // unknown layer.
        if (auto layer = Json::GetInt32(*it); layer && *layer >= 0 && *layer < 32) {
            o.SetLayer(*layer);
            if (BuildStep* step = Record(ctx, BuildStep::Kind::Layer, o)) step->number = *layer;
        } else if (it->is_string() && Layers::NameToLayer(it->get<std::string>()) >= 0) {
            o.SetLayer(Layers::NameToLayer(it->get<std::string>()));
            // The plan keeps the number, so a replay does no name lookup.
            if (BuildStep* step = Record(ctx, BuildStep::Kind::Layer, o)) step->number = o.layer();
        } else {
            return ctx.Fail(where + ".layer", "unknown layer");
        }
    }
    return true;
}

// The steps recorded for one entry have a fixed order: UseComponent or AddComponent, then Enabled,
// then Fields. Replay keeps the component chosen by the first as its current one, so in another
// order the other two would reach the wrong component.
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
        // The first component of the type wins. Those added by earlier entries of this list are
        // searched too, so a second entry of the same type changes the component the first one
        // made.
        for (std::size_t k = 0; k < o.components().size(); ++k)
            if (o.components()[k]->TypeName() == type) {
                target = o.components()[k].get();
                // The plan names the component by its index, which holds in a replay because the
                // same components are added in the same order.
                if (BuildStep* step = Record(ctx, BuildStep::Kind::UseComponent, o))
                    step->number = static_cast<int>(k);
                break;
            }
        if (!target) {
            auto made = ComponentRegistry::Create(type);
            if (!made) return ctx.Fail(at() + ".type", "unknown component type \"" + type + "\"");
            target = &o.AddComponent(std::move(made));
            if (BuildStep* step = Record(ctx, BuildStep::Kind::AddComponent, o)) step->text = type;
        }
        if (auto e = cj.find("enabled"); e != cj.end()) {
            if (!e->is_boolean()) return ctx.Fail(at() + ".enabled", "expected a boolean");
            target->SetEnabled(e->get<bool>());
            if (BuildStep* step = Record(ctx, BuildStep::Kind::Enabled, o)) step->flag = e->get<bool>();
        }
        // The reader keeps only a reference to where and a view of type, so both must outlive it;
        // type is a string inside cj.
        FieldReader reader(cj, ctx, where, i, type, contextRoot);
        if (BuildStep* step = Record(ctx, BuildStep::Kind::Fields, o)) {
            // Again the index is taken before the entry is added. The reader holds a pointer to
            // that entry, which stays good because no other component is read until this visit is
            // over.
            step->number = static_cast<int>(ctx.plan->fields.size());
            reader.RecordInto(&ctx.plan->fields.emplace_back());
        }
        target->VisitFields(reader);
        // Both names were read above without the reader, so it has not marked them as used.
        reader.CheckAllUsed({"type", "enabled"});
        // Visits return nothing, so a bad field stops the load only at this test.
        if (!ctx.error.empty()) return false;
    }
    return true;
}

// `contextRoot`: nullopt for the root of a template (paths inside resolve from it), nullptr for
// scene content (paths resolve from the scene's roots), otherwise the template root in force.
using PathContext = std::optional<GameObject*>;

// Declared ahead because BuildChildren and BuildObject call each other.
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
    // Fail returns false, so the comma operator supplies the null pointer that these returns need.
    if (depth > kMaxTreeDepth) return ctx.Fail(where, "objects nested too deeply"), nullptr;
    if (!j.is_object()) return ctx.Fail(where, "expected an object"), nullptr;
    static const std::set<std::string> known{"name",     "prefab", "active",     "layer",   "position",
                                             "rotation", "scale",  "components", "children"};
    // Tested before anything is created, so a misspelt member leaves no object to remove.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!known.count(it.key())) return ctx.Fail(where + "." + it.key(), "unknown member"), nullptr;

    GameObject* object = nullptr;
    // The copy is built under this entry's parent, and the rest of the entry is then applied on
    // top as overrides. The template is read from its JSON here, not from a plan of its own, so
    // its steps land in the plan being recorded for the outer template.
    if (auto p = j.find("prefab"); p != j.end()) {
        if (!p->is_string()) return ctx.Fail(where + ".prefab", "expected a template name"), nullptr;
        std::string error;
        auto asset = ctx.assets->Prefab(p->get<std::string>(), error);
        if (!asset) return ctx.Fail(where + ".prefab", error), nullptr;
        // The template's own references resolve inside the new copy.
        object =
            BuildObject(asset->json(), scene, parent, asset->file() + ":$", ctx, std::nullopt, depth + 1);
        // The inner call has already discarded whatever it had built.
        if (!object) return nullptr;
    } else {
        std::string name = "GameObject";
        if (auto n = j.find("name"); n != j.end()) {
            if (!n->is_string()) return ctx.Fail(where + ".name", "expected a string"), nullptr;
            name = n->get<std::string>();
        }
        // Counted where an object is really made, so a template reference adds nothing by itself.
        // Exactly kMaxObjects are allowed; the next one fails.
        if (++ctx.objects > SceneReader::kMaxObjects) {
            ctx.Fail(where, "builds more than " + std::to_string(SceneReader::kMaxObjects) +
                                " objects (do templates copy each other over and over?)");
            return nullptr;
        }
        object = &scene.CreateDormantObject(std::move(name), parent);
        if (ctx.plan) {
            BuildStep& step = ctx.plan->steps.emplace_back();
            step.kind = BuildStep::Kind::Create;
            // An object's number is its place in planObjects, so the root gets 0. Replay appends
            // in the same order and finds each object under the same index.
            step.object = static_cast<int>(ctx.planObjects.size());
            // The root's parent is not part of the plan, so PlanIndexOf gives -1 for it, the same
            // as for no parent. Replay reads -1 as the parent it was handed.
            step.parent = parent ? ctx.PlanIndexOf(&parent->gameObject()) : -1;
            step.text = object->name();
            ctx.planObjects.push_back(object);
        }
    }
    // An unset context makes this object the start of its own paths; a set one is passed on, even
    // when it holds null for the scene. When a scene entry copies a template, the template's paths
    // resolve inside the copy, while paths in the entry's own components resolve from the scene.
    GameObject* root = contextRoot ? *contextRoot : object;
    if (auto n = j.find("name"); n != j.end() && n->is_string()) {
        object->SetName(n->get<std::string>());
        // Naming a new object again by the name it was made with changes nothing: not replayed.
        const bool same = ctx.plan && !ctx.plan->steps.empty() &&
                          ctx.plan->steps.back().kind == BuildStep::Kind::Create &&
                          ctx.plan->steps.back().object == ctx.PlanIndexOf(object) &&
                          ctx.plan->steps.back().text == object->name();
        if (BuildStep* step = same ? nullptr : Record(ctx, BuildStep::Kind::Name, *object))
            step->text = object->name();
    }
    // Here root becomes a set context, so children share it and only a template reference below
    // starts a new one.
    if (!ApplyTransform(*object, j, where, ctx) || !ApplyComponents(*object, j, where, ctx, root) ||
        !BuildChildren(*object, j, where, ctx, root, depth)) {
        // Paths already collected in ctx belong to objects that are now gone, so callers must not
        // run ResolveRefs after a null result.
        Discard(object);
        return nullptr;
    }
    return object;
}

// Must run after the tree is complete, since a path may lead to an object built later than the one
// naming it. Each path starts from the context root stored with it, else from sceneContextRoot,
// else from the scene. The first path that finds nothing, or finds an object without the wanted
// component, ends the pass.
bool ResolveRefs(ReadContext& ctx, GameObject* sceneContextRoot) {
    for (auto& ref : ctx.refs) {
        GameObject* target = nullptr;
        GameObject* root = ref.contextRoot ? ref.contextRoot : sceneContextRoot;
        if (root) {
            // An empty path or "." means the starting object itself; Replay has the same rule and
            // must stay in step.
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

// Sets a component's fields from a plan's recorded values, in the order VisitFields reaches them.
// Notes a field visited out of the recorded order (or as another kind) as not repeatable.
class PlanFields final : public FieldVisitor {
public:
    // The path points at text owned by the plan, so an entry is good only while the plan lives.
    // contextObject is an object number of the plan; below zero it means the root of the copy.
    struct PendingRef {
        std::function<bool(GameObject*)> assign;
        const std::string* path;
        int contextObject;
    };
    // One instance serves a whole replay, nested lists and structs included, so a mismatch at any
    // depth rejects the copy.
    struct Shared {
        const std::vector<const void*>* records;
        std::vector<PendingRef>* refs;
        bool repeatable = true;
    };

    PlanFields(const FieldSteps& steps, Shared& shared) : steps_(steps), shared_(shared) {}
    // A step left over means its field was not visited where the recording had it, so the copy
    // would lack an authored value.
    bool Finished() const { return at_ == steps_.size(); }

    void Visit(std::string_view name, bool& v) override {
        if (const FieldStep* s = Next(name, FieldStep::Kind::Bool)) v = s->flag;
    }
    void Visit(std::string_view name, int& v) override {
        if (const FieldStep* s = Next(name, FieldStep::Kind::Int)) v = s->number;
    }
    void Visit(std::string_view name, float& v) override {
        if (const FieldStep* s = Next(name, FieldStep::Kind::Float)) v = s->values[0];
    }
    void Visit(std::string_view name, std::string& v) override {
        if (const FieldStep* s = Next(name, FieldStep::Kind::String)) v = s->text;
    }
    void Visit(std::string_view name, Vector2& v) override {
        if (const FieldStep* s = Next(name, FieldStep::Kind::Vector2)) v = {s->values[0], s->values[1]};
    }
    void Visit(std::string_view name, Vector3& v) override {
        if (const FieldStep* s = Next(name, FieldStep::Kind::Vector3))
            v = {s->values[0], s->values[1], s->values[2]};
    }
    void Visit(std::string_view name, Quaternion& v) override {
        if (const FieldStep* s = Next(name, FieldStep::Kind::Quaternion))
            v = Quaternion{s->values[0], s->values[1], s->values[2], s->values[3]};
    }
    void Visit(std::string_view name, Color& v) override {
        if (const FieldStep* s = Next(name, FieldStep::Kind::Color))
            v = Color{s->values[0], s->values[1], s->values[2], s->values[3]};
    }
    void Visit(std::string_view name, PrefabRef& v) override {
        if (const FieldStep* s = Next(name, FieldStep::Kind::Prefab)) v = s->prefab;
    }
    void VisitEnum(std::string_view name, int& v, const EnumInfo*) override {
        if (const FieldStep* s = Next(name, FieldStep::Kind::Enum)) v = s->number;
    }
    void VisitObjectRef(std::string_view name, ObjectRefSlot& slot) override {
        // Two kinds are valid here, so the cursor is moved by hand; Next accepts a single kind.
        const FieldStep* s = Peek(name);
        if (!s) return;
        ++at_;
        if (s->kind == FieldStep::Kind::RefNull)
            slot.Assigner()(nullptr);
        else if (s->kind == FieldStep::Kind::RefPath)
            shared_.refs->push_back({slot.Assigner(), &s->text, s->contextObject});
        else
            shared_.repeatable = false;
    }
    void VisitRecord(std::string_view name, RecordSlot& slot) override {
        const FieldStep* s = Peek(name);
        if (!s) return;
        ++at_;
        if (s->kind == FieldStep::Kind::RecordNull)
            slot.Assign(nullptr);
        else if (s->kind == FieldStep::Kind::Record)
            slot.Assign((*shared_.records)[static_cast<std::size_t>(s->number)]);
        else
            shared_.repeatable = false;
    }
    void VisitList(std::string_view name, std::size_t, const std::function<void(std::size_t)>& resize,
                   const std::function<void(FieldVisitor&, std::size_t)>& element) override {
        const FieldStep* s = Next(name, FieldStep::Kind::List);
        if (!s) return;
        // The length comes from the recording, and each element has its own steps and its own
        // cursor.
        resize(s->elements.size());
        for (std::size_t i = 0; i < s->elements.size(); ++i) {
            PlanFields inner(s->elements[i], shared_);
            element(inner, i);
            if (!inner.Finished()) shared_.repeatable = false;
        }
    }
    void VisitStruct(std::string_view name, const std::function<void(FieldVisitor&)>& fields) override {
        const FieldStep* s = Next(name, FieldStep::Kind::Struct);
        if (!s || s->elements.size() != 1) return;
        PlanFields inner(s->elements.front(), shared_);
        fields(inner);
        if (!inner.Finished()) shared_.repeatable = false;
    }

private:
    // The recorded value for this visit, if the recording has one here.
    const FieldStep* Peek(std::string_view name) const {
        // A name that differs from the step at the cursor is taken as a field nobody authored, and
        // it keeps its value. With steps speed, target and visits speed, height, target, height is
        // passed over and target still matches.
        return at_ < steps_.size() && steps_[at_].name == name ? &steps_[at_] : nullptr;
    }
    const FieldStep* Next(std::string_view name, FieldStep::Kind kind) {
        const FieldStep* s = Peek(name);
        if (!s) return nullptr;
        // The step is used up even when its kind is wrong; the flag then rejects the whole copy.
        ++at_;
        if (s->kind == kind) return s;
        shared_.repeatable = false;
        return nullptr;
    }

    const FieldSteps& steps_;
    Shared& shared_;
    std::size_t at_ = 0;
};

// Builds a copy from a template's plan; nullptr when the plan cannot be repeated here, with
// `repeatable` false when it never can again. Nothing is left behind on failure.
GameObject* Replay(const TemplatePlan& plan, Scene& scene, Transform* parent, bool& repeatable) {
    // Kept between copies. A replay never starts another (no life-cycle call runs on a dormant
    // copy), but should one ever, it goes to the reader instead of sharing these.
    static thread_local bool busy = false;
    // Indexed by the plan's object numbers, as records is by the place in plan.records. Both must
    // be filled in plan order.
    static thread_local std::vector<GameObject*> objects;
    static thread_local std::vector<const void*> records;
    static thread_local std::vector<PlanFields::PendingRef> refs;
    // The repeatable flag stays as it was, so the plan is kept for later copies.
    if (busy) return nullptr;
    // Empties the lists on every way out, an exception included. Clearing a vector keeps its
    // capacity, so the next copy can reuse the memory.
    struct Busy {
        Busy() { busy = true; }
        ~Busy() {
            busy = false;
            objects.clear();
            records.clear();
            refs.clear();
        }
    } guard;

    // Records first: a table changed since cannot leave a half-built copy behind.
    for (const TemplatePlan::RecordName& r : plan.records) {
        bool known = false;
        const void* record = RecordRegistry::Find(r.type, r.name, &known);
        // Returns with repeatable untouched: the table may be there for the next copy, so the plan
        // is kept, and the reader words the error for this one.
        if (!known || !record) return nullptr;
        records.push_back(record);
    }
    PlanFields::Shared shared{&records, &refs};
    Component* current = nullptr;
    for (const BuildStep& step : plan.steps) {
        // Handled ahead of the switch because the object this step numbers does not exist yet; the
        // push below gives it that number.
        if (step.kind == BuildStep::Kind::Create) {
            Transform* under = step.parent < 0 ? parent : &objects[static_cast<std::size_t>(step.parent)]->transform();
            // step.components is the number of components the recorded object ended up with, known
            // here before the AddComponent steps have run.
            GameObject& made = scene.CreateDormantObject(SpareNames::Make(step.text), under, step.components);
            objects.push_back(&made);
            continue;
        }
        // The index is valid because an object's Create step comes before any other step on it.
        GameObject& o = *objects[static_cast<std::size_t>(step.object)];
        switch (step.kind) {
            case BuildStep::Kind::Create: break;
            case BuildStep::Kind::Name: o.SetName(step.text); break;
            case BuildStep::Kind::Position: o.transform().SetLocalPosition(step.vector); break;
            case BuildStep::Kind::Euler: o.transform().SetLocalEulerAngles(step.vector); break;
            case BuildStep::Kind::Scale: o.transform().SetLocalScale(step.vector); break;
            case BuildStep::Kind::Active: o.SetActive(step.flag); break;
            case BuildStep::Kind::Layer: o.SetLayer(step.number); break;
            // The component made here stays current for the Enabled and Fields steps that follow,
            // until another AddComponent or UseComponent step replaces it.
            case BuildStep::Kind::AddComponent: {
                auto made = ComponentRegistry::Create(step.text);
                current = made ? &o.AddComponent(std::move(made)) : nullptr;
                break;
            }
            case BuildStep::Kind::UseComponent:
                // A component list shorter than the recorded one gives null, which rejects the
                // plan below.
                current = static_cast<std::size_t>(step.number) < o.components().size()
                              ? o.components()[static_cast<std::size_t>(step.number)].get()
                              : nullptr;
                break;
            case BuildStep::Kind::Enabled:
                if (current) current->SetEnabled(step.flag);
                break;
            case BuildStep::Kind::Fields:
                if (current) {
                    PlanFields fields(plan.fields[static_cast<std::size_t>(step.number)], shared);
                    current->VisitFields(fields);
                    if (!fields.Finished()) shared.repeatable = false;
                }
                break;
        }
        // Tested only after the steps that choose a component, because steps on the object itself
        // may run while current is still null.
        if (!current && (step.kind == BuildStep::Kind::AddComponent || step.kind == BuildStep::Kind::UseComponent))
            shared.repeatable = false;
        // Standing outside the switch, this break leaves the loop over the steps.
        if (!shared.repeatable) break;
    }
    // The root is the first object a recording creates, even when the template itself starts as a
    // copy of another.
    GameObject* root = objects.empty() ? nullptr : objects.front();
    if (shared.repeatable && root) {
        // Follows ResolveRefs, but looks the paths up among this copy's own objects, which all
        // exist by now.
        for (const PlanFields::PendingRef& ref : refs) {
            GameObject* from = ref.contextObject < 0 ? root : objects[static_cast<std::size_t>(ref.contextObject)];
            GameObject* target = (ref.path->empty() || *ref.path == ".") ? from : from->Find(*ref.path);
            if (!target || !ref.assign(target)) {
                shared.repeatable = false;
                break;
            }
        }
    }
    if (shared.repeatable && root) return root;
    // Any mismatch ends here, as does a plan that creates nothing. The other objects hang below
    // root, so one discard removes the whole copy.
    repeatable = false;
    Discard(root);
    return nullptr;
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
        // PathContext(nullptr) is a set value that holds null, not the unset nullopt. With nullopt
        // each top-level object would become the start of its own paths and could not name its
        // neighbours.
        if (!BuildObject(objects[i], *scene_, nullptr, file + ":$.objects[" + std::to_string(i) + "]", ctx,
                         PathContext(nullptr), 0)) {
            error = ctx.error;
            // The copy that went over the cap sits deep in some template: say which scene asked for it.
            if (ctx.objects > kMaxObjects && !error.starts_with(file + ":")) error = file + ": " + error;
            return false;
        }
    }
    // Waits until the whole list is built, so an object may refer to one that comes later in it.
    if (!ResolveRefs(ctx, nullptr)) {
        error = ctx.error;
        return false;
    }
    return true;
}

// Tries the plan first and the JSON second. Plans are recorded during a JSON read only, so the
// second copy is the earliest that can be replayed. On success error is left untouched.
GameObject* SceneReader::ReadTemplate(const PrefabAsset& prefab, Transform* parent, std::string& error) {
    if (const std::shared_ptr<const TemplatePlan>& plan = prefab.plan()) {
        bool repeatable = true;
        if (GameObject* root = Replay(*plan, *scene_, parent, repeatable)) return root;
        // Whatever the plan could not repeat, the reader does (and words its error, if any).
        if (!repeatable) prefab.SetPlan(nullptr, false);
    }
    ReadContext ctx;
    ctx.assets = assets_;
    ctx.scene = scene_;
    std::shared_ptr<TemplatePlan> recording;
    if (prefab.KeepsPlan()) {
        recording = std::make_shared<TemplatePlan>();
        ctx.plan = recording.get();
    }
    GameObject* root =
        BuildObject(prefab.json(), *scene_, parent, prefab.file() + ":$", ctx, std::nullopt, 0);
    // The plan is handed over only after the paths have resolved, so a template that fails to load
    // does not leave one behind.
    if (root && ResolveRefs(ctx, root)) {
        if (recording) {
            recording->objects = ctx.planObjects.size();
            // Filled in last, because an object gains its components after its Create step was
            // recorded, and an entry that copies another template may add more.
            for (BuildStep& step : recording->steps)
                if (step.kind == BuildStep::Kind::Create)
                    step.components = ctx.planObjects[static_cast<std::size_t>(step.object)]->components().size();
            prefab.SetPlan(std::move(recording), true);
        }
        return root;
    }
    error = ctx.error;
    // A null root means BuildObject failed and has cleaned up already; otherwise the tree was
    // built but a path in it did not resolve.
    Discard(root);
    return nullptr;
}

// With no context root, paths start from the scene. Values are assigned as they are read, so after
// an error some fields may already hold new values, while object paths are not resolved at all. On
// success error comes back empty.
bool SceneReader::ReadFields(Component& component, const JsonValue& fields, const std::string& where,
                             std::string& error) {
    ReadContext ctx;
    ctx.assets = assets_;
    ctx.scene = scene_;
    FieldReader reader(fields, ctx, where, nullptr);
    component.VisitFields(reader);
    // Accepting these two names lets a whole component entry be passed in; neither has an effect
    // here unless the component declares it.
    reader.CheckAllUsed({"type", "enabled"});
    if (ctx.error.empty()) ResolveRefs(ctx, nullptr);
    error = ctx.error;
    return error.empty();
}

}  // namespace Engine
