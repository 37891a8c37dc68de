/*
 * Turns the members of one JSON object into a component's fields. The component makes one visit
 * per field; the visit finds the member through Get, checks its kind, assigns it and, while a
 * template plan is being recorded, stores the parsed value as a FieldStep. An absent member leaves
 * the field as it was. A wrong one is reported to the ReadContext, which keeps the first error, so
 * visiting carries on and the caller must check the error afterwards. Lists and structs are read
 * by nested readers that share the context.
 */
#include "engine/assets/FieldReader.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/assets/Json.h"
#include "engine/core/ComponentRegistry.h"

namespace Engine {

using JsonValue = nlohmann::ordered_json;

namespace {

// Leaves out alone when the value is not a number a float can hold, so a failed read keeps the
// field's earlier value.
bool ReadNumber(const JsonValue& j, float& out) {
    auto v = Json::GetFloat(j);
    if (v) out = *v;
    return v.has_value();
}

}  // namespace

void FieldReader::Visit(std::string_view name, bool& v) {
    if (const JsonValue* j = Get(name)) {
        if (j->is_boolean()) {
            v = j->get<bool>();
            if (FieldStep* s = Record(name, FieldStep::Kind::Bool)) s->flag = v;
        } else
            Bad(name, "a boolean");
    }
}

void FieldReader::Visit(std::string_view name, int& v) {
    if (const JsonValue* j = Get(name)) {
        // GetInt32 takes 2.0 as 2 but refuses 2.5 and anything beyond 32 bits, so no authored
        // number is cut down silently.
        if (auto i = Json::GetInt32(*j)) {
            v = *i;
            if (FieldStep* s = Record(name, FieldStep::Kind::Int)) s->number = v;
        } else
            Bad(name, "a 32-bit integer");
    }
}

void FieldReader::Visit(std::string_view name, float& v) {
    if (const JsonValue* j = Get(name)) {
        if (!ReadNumber(*j, v))
            Bad(name, "a number");
        else if (FieldStep* s = Record(name, FieldStep::Kind::Float))
            s->values[0] = v;
    }
}

void FieldReader::Visit(std::string_view name, std::string& v) {
    if (const JsonValue* j = Get(name)) {
        if (j->is_string()) {
            v = j->get<std::string>();
            if (FieldStep* s = Record(name, FieldStep::Kind::String)) s->text = v;
        } else {
            Bad(name, "a string");
        }
    }
}

void FieldReader::Visit(std::string_view name, Vector2& v) {
    if (const JsonValue* j = Get(name)) {
        float f[2];
        if (Json::GetFloats(*j, f, 2)) {
            v = {f[0], f[1]};
            if (FieldStep* s = Record(name, FieldStep::Kind::Vector2)) s->values[0] = v.x, s->values[1] = v.y;
        } else
            Bad(name, "[x, y]");
    }
}

void FieldReader::Visit(std::string_view name, Vector3& v) {
    if (const JsonValue* j = Get(name)) {
        float f[3];
        if (Json::GetFloats(*j, f, 3)) {
            v = {f[0], f[1], f[2]};
            if (FieldStep* s = Record(name, FieldStep::Kind::Vector3))
                s->values[0] = v.x, s->values[1] = v.y, s->values[2] = v.z;
        } else
            Bad(name, "[x, y, z]");
    }
}

void FieldReader::Visit(std::string_view name, Quaternion& v) {
    if (const JsonValue* j = Get(name)) {
        float f[4];
        // Three numbers are Euler angles, four are x, y, z, w. A three-entry list with a bad
        // number also fails the four-number read, by its size, and so reaches the error.
        if (j->is_array() && j->size() == 3 && Json::GetFloats(*j, f, 3))
            v = Quaternion::Euler(f[0], f[1], f[2]);
        else if (Json::GetFloats(*j, f, 4))
            v = Quaternion{f[0], f[1], f[2], f[3]}.normalized();
        else
            return Bad(name, "Euler angles [x, y, z] in degrees");
        // The step holds the finished quaternion, so a replay neither converts angles nor
        // normalizes.
        if (FieldStep* s = Record(name, FieldStep::Kind::Quaternion))
            s->values[0] = v.x, s->values[1] = v.y, s->values[2] = v.z, s->values[3] = v.w;
    }
}

void FieldReader::Visit(std::string_view name, Color& v) {
    if (const JsonValue* j = Get(name)) {
        if (auto c = Json::GetColour(*j)) {
            v = *c;
            if (FieldStep* s = Record(name, FieldStep::Kind::Color))
                s->values[0] = v.r, s->values[1] = v.g, s->values[2] = v.b, s->values[3] = v.a;
        } else
            Bad(name, "a colour \"#rrggbb[aa]\" or [r, g, b(, a)]");
    }
}

void FieldReader::Visit(std::string_view name, PrefabRef& v) {
    const JsonValue* j = Get(name);
    if (!j) return;
    // An explicit null clears the reference and is recorded as a Prefab step with nothing in it; a
    // missing member would have kept the default.
    if (j->is_null()) {
        v = {};
        Record(name, FieldStep::Kind::Prefab);
        return;
    }
    if (!j->is_string()) return Bad(name, "a template name");
    if (!ctx_.assets) return (void)ctx_.Fail(At(name), "no asset folder to load templates from");
    std::string error;
    auto asset = ctx_.assets->Prefab(j->get<std::string>(), error);
    if (!asset) return (void)ctx_.Fail(At(name), error);
    v = PrefabRef{asset->name(), asset};
    if (FieldStep* s = Record(name, FieldStep::Kind::Prefab)) s->prefab = v;
}

void FieldReader::VisitEnum(std::string_view name, int& v, const EnumInfo* info) {
    const JsonValue* j = Get(name);
    if (!j) return;
    // Only numbers written as integers come this way: 2.0 is a JSON float and ends in the last
    // branch as an error.
    if (j->is_number_integer()) {
        const auto number = Json::GetInt32(*j);
        // With the values known, a number must be one of them; without, at least an int.
        if (number && (!info || info->values.empty() || info->NameOf(*number))) {
            v = *number;
            if (FieldStep* s = Record(name, FieldStep::Kind::Enum)) s->number = v;
        } else
            ctx_.Fail(At(name), "unknown value " + j->dump());
    } else if (j->is_string() && info) {
        if (const int* value = info->ValueOf(j->get<std::string>())) {
            v = *value;
            if (FieldStep* s = Record(name, FieldStep::Kind::Enum)) s->number = v;
        } else
            ctx_.Fail(At(name), "unknown value \"" + j->get<std::string>() + "\"");
    } else {
        Bad(name, "an enumeration value");
    }
}

void FieldReader::VisitObjectRef(std::string_view name, ObjectRefSlot& slot) {
    const JsonValue* j = Get(name);
    if (!j) return;
    if (j->is_null()) {
        slot.Assigner()(nullptr);
        Record(name, FieldStep::Kind::RefNull);
        return;
    }
    if (!j->is_string()) return Bad(name, "a path to an object");
    // The plan keeps the context root as a number, because a replay builds new objects and cannot
    // use this pointer.
    if (FieldStep* s = Record(name, FieldStep::Kind::RefPath)) {
        s->text = j->get<std::string>();
        s->contextObject = ctx_.PlanIndexOf(contextRoot_);
    }
    ctx_.refs.push_back(
        {slot.Assigner(), j->get<std::string>(), At(name), contextRoot_, std::string(slot.TargetType())});
}

void FieldReader::VisitRecord(std::string_view name, RecordSlot& slot) {
    const JsonValue* j = Get(name);
    if (!j) return;
    if (j->is_null()) {
        slot.Assign(nullptr);
        Record(name, FieldStep::Kind::RecordNull);
        return;
    }
    if (!j->is_string()) return Bad(name, "a record name");
    bool known = false;
    // The known flag tells a missing table from a missing entry, which get different messages.
    const void* record = RecordRegistry::Find(slot.Type(), j->get<std::string>(), &known);
    if (!known)
        return (void)ctx_.Fail(At(name),
                               "no table of " + RecordRegistry::LabelOf(slot.Type()) + " is loaded");
    if (!record)
        return (void)ctx_.Fail(At(name), "unknown " + RecordRegistry::LabelOf(slot.Type()) + " \"" +
                                             j->get<std::string>() + "\"");
    slot.Assign(record);
    if (FieldStep* s = Record(name, FieldStep::Kind::Record)) {
        // The index is taken before the push, so it is the place the new entry gets: with two
        // records already there, the step holds 2. The plan keeps type and name, not the pointer,
        // and Replay looks them up again for each copy.
        s->number = static_cast<int>(ctx_.plan->records.size());
        ctx_.plan->records.push_back({slot.Type(), j->get<std::string>()});
    }
}

void FieldReader::VisitList(std::string_view name, std::size_t,
                            const std::function<void(std::size_t)>& resize,
                            const std::function<void(FieldVisitor&, std::size_t)>& element) {
    const JsonValue* j = Get(name);
    if (!j) return;
    if (!j->is_array()) return Bad(name, "a list");
    resize(j->size());
    FieldStep* step = Record(name, FieldStep::Kind::List);
    // All slots are made before the loop, because the inner readers hold pointers into this vector
    // and growing it later could move them.
    if (step) step->elements.resize(j->size());
    for (std::size_t i = 0; i < j->size(); ++i) {
        // Visits read named members only, so each element is wrapped in an object under the list's
        // own name. For a list "sizes" of [4, 7] the second pass reads {"sizes": 7}. The element
        // callback must visit under that same name, or Get finds nothing.
        JsonValue wrapper = JsonValue::object();
        wrapper[std::string(name)] = (*j)[i];
        FieldReader inner(wrapper, *this, name, i);
        // Errors then name the place as sizes[1], without adding the member name a second time.
        inner.nameOverride_ = true;
        if (step) inner.record_ = &step->elements[i];
        element(inner, i);
    }
}

void FieldReader::VisitStruct(std::string_view name, const std::function<void(FieldVisitor&)>& fields) {
    const JsonValue* j = Get(name);
    if (!j) return;
    if (!j->is_object()) return Bad(name, "an object");
    FieldReader inner(*j, *this, name, kNoIndex);
    // Exactly one entry goes into elements, which PlanFields::VisitStruct requires.
    if (FieldStep* step = Record(name, FieldStep::Kind::Struct)) inner.record_ = &step->elements.emplace_back();
    fields(inner);
    // Nothing is reserved inside a struct, so "type" or "enabled" is an error there unless the
    // struct declares it.
    inner.CheckAllUsed({});
}

// Notes the member's address for CheckAllUsed as well as finding it. A member counts as used even
// if its value turns out wrong. The addresses hold only while the JSON object stays unchanged.
const JsonValue* FieldReader::Get(std::string_view name) {
    auto it = object_.find(name);
    if (it == object_.end()) return nullptr;
    const JsonValue* member = &*it;
    if (usedCount_ < kFew) {
        usedFew_[usedCount_++] = member;
    } else {
        usedMore_.push_back(member);
    }
    return member;
}

// Walks up the parent readers, so a parent must outlive its inner readers. With base
// a.json:$.objects[2], component 1 and type Mover it gives
// a.json:$.objects[2].components[1](Mover), to which At adds .speed for a field of that name.
std::string FieldReader::Where() const {
    if (base_) return *base_ + ".components[" + std::to_string(component_) + "](" + std::string(type_) + ")";
    if (parent_) {
        std::string out = parent_->Where() + "." + std::string(name_);
        if (index_ != kNoIndex) out += "[" + std::to_string(index_) + "]";
        return out;
    }
    return where_;
}

std::string FieldReader::At(std::string_view name) const {
    return nameOverride_ ? Where() : Where() + "." + std::string(name);
}

void FieldReader::Bad(std::string_view name, const char* expected) {
    ctx_.Fail(At(name), std::string("expected ") + expected);
}

}  // namespace Engine
