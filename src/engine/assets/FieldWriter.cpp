// The component's authored fields as JSON, in the form the scene reader takes back (debug views, copies).
#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/ComponentRegistry.h"

namespace Engine {

using Json = nlohmann::ordered_json;

namespace {

// Collects each visited field as a member of out, under the field's name. A struct or list element
// gets a writer of its own, whose result goes into the outer one.
class JsonFieldWriter final : public FieldVisitor {
public:
    Json out = Json::object();
    // Copies of live trees leave references out (null) and mend them on the copy.
    bool nullRefs = false;

    void Visit(std::string_view n, bool& v) override { out[std::string(n)] = v; }
    void Visit(std::string_view n, int& v) override { out[std::string(n)] = v; }
    void Visit(std::string_view n, float& v) override { out[std::string(n)] = v; }
    void Visit(std::string_view n, std::string& v) override { out[std::string(n)] = v; }
    void Visit(std::string_view n, Vector2& v) override { out[std::string(n)] = {v.x, v.y}; }
    void Visit(std::string_view n, Vector3& v) override { out[std::string(n)] = {v.x, v.y, v.z}; }
    // Written as three Euler angles, which FieldReader tells from a quaternion by the length of
    // the list.
    void Visit(std::string_view n, Quaternion& v) override {
        Vector3 e = v.eulerAngles();
        out[std::string(n)] = {e.x, e.y, e.z};
    }
    void Visit(std::string_view n, Color& v) override { out[std::string(n)] = {v.r, v.g, v.b, v.a}; }
    void Visit(std::string_view n, PrefabRef& v) override {
        out[std::string(n)] = v ? Json(v.name) : Json(nullptr);
    }
    void VisitEnum(std::string_view n, int& v, const EnumInfo* info) override {
        // A value without a known name is written as its number, so it is not lost.
        const std::string* name = info ? info->NameOf(v) : nullptr;
        out[std::string(n)] = name ? Json(*name) : Json(v);
    }
    void VisitObjectRef(std::string_view n, ObjectRefSlot& slot) override {
        GameObject* o = nullRefs ? nullptr : slot.CurrentObject();
        out[std::string(n)] = o ? Json(o->Path()) : Json(nullptr);
    }
    void VisitRecord(std::string_view n, RecordSlot& slot) override {
        const void* r = slot.Current();
        out[std::string(n)] = r ? Json(RecordRegistry::NameOf(slot.Type(), r)) : Json(nullptr);
    }
    void VisitList(std::string_view n, std::size_t size, const std::function<void(std::size_t)>&,
                   const std::function<void(FieldVisitor&, std::size_t)>& element) override {
        Json list = Json::array();
        // A fresh writer catches what the element visits, and the value of its first member
        // becomes the list entry, without the name. An element that writes nothing becomes null,
        // so the later ones keep their index.
        for (std::size_t i = 0; i < size; ++i) {
            JsonFieldWriter inner;
            inner.nullRefs = nullRefs;
            element(inner, i);
            list.push_back(inner.out.begin() == inner.out.end() ? Json(nullptr) : inner.out.begin().value());
        }
        out[std::string(n)] = std::move(list);
    }
    void VisitStruct(std::string_view n, const std::function<void(FieldVisitor&)>& fields) override {
        JsonFieldWriter inner;
        inner.nullRefs = nullRefs;
        fields(inner);
        out[std::string(n)] = std::move(inner.out);
    }
};

}  // namespace

// Without refs, object references come out as null while templates and records still keep their
// names. VisitFields takes fields by reference, hence the non-const component, but this visitor
// only reads them.
Json WriteFields(Component& component, bool withRefs) {
    JsonFieldWriter writer;
    writer.nullRefs = !withRefs;
    component.VisitFields(writer);
    return std::move(writer.out);
}

}  // namespace Engine
