#pragma once

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/TemplatePlan.h"
#include "engine/core/Fields.h"

namespace Engine {

class Assets;
class GameObject;
class Scene;

// Everything one read needs: where templates come from, the first error, and the object paths the fields
// name, resolved once the whole tree exists.
struct ReadContext {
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
    // Objects built so far by this read, against the cap that keeps templates copying templates from
    // growing without bound.
    std::size_t objects = 0;
    // While a template's first copy is built: the plan being recorded, and the objects built so far
    // in the order the plan numbers them.
    TemplatePlan* plan = nullptr;
    std::vector<GameObject*> planObjects;
    int PlanIndexOf(const GameObject* object) const {
        for (std::size_t i = 0; i < planObjects.size(); ++i)
            if (planObjects[i] == object) return static_cast<int>(i);
        return -1;
    }

    bool Fail(const std::string& where, const std::string& message) {
        if (error.empty()) error = where + ": " + message;
        return false;
    }
};

// Reads one JSON object of authored values into the fields a component (or a struct inside it) declares.
// A value of the wrong kind, or a member no field declares, is an error; object paths are only collected
// here and resolved by the scene reader once the tree exists.
class FieldReader final : public FieldVisitor {
public:
    FieldReader(const nlohmann::ordered_json& object, ReadContext& ctx, std::string where,
                GameObject* contextRoot)
        : object_(object), ctx_(ctx), where_(std::move(where)), contextRoot_(contextRoot) {}
    // A component's entry: `base` + ".components[index](type)", put into words only when an error
    // needs it (a pickup built at every hit should not pay for the text). `base` and `type` must
    // outlive the reader.
    FieldReader(const nlohmann::ordered_json& object, ReadContext& ctx, const std::string& base,
                std::size_t component, std::string_view type, GameObject* contextRoot)
        : object_(object), ctx_(ctx), base_(&base), component_(component), type_(type), contextRoot_(contextRoot) {}

    // Every authored member must name a declared field: a typo is an error, not a silent default.
    void CheckAllUsed(std::initializer_list<std::string_view> reserved) {
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            if (std::find(reserved.begin(), reserved.end(), it.key()) != reserved.end()) continue;
            if (!Used(&*it)) ctx_.Fail(Where() + "." + it.key(), "unknown field");
        }
    }

    void Visit(std::string_view name, bool& v) override;
    void Visit(std::string_view name, int& v) override;
    void Visit(std::string_view name, float& v) override;
    void Visit(std::string_view name, std::string& v) override;
    void Visit(std::string_view name, Vector2& v) override;
    void Visit(std::string_view name, Vector3& v) override;
    void Visit(std::string_view name, Quaternion& v) override;
    void Visit(std::string_view name, Color& v) override;
    void Visit(std::string_view name, PrefabRef& v) override;
    void VisitEnum(std::string_view name, int& v, const EnumInfo* info) override;
    void VisitObjectRef(std::string_view name, ObjectRefSlot& slot) override;
    void VisitRecord(std::string_view name, RecordSlot& slot) override;
    void VisitList(std::string_view name, std::size_t, const std::function<void(std::size_t)>& resize,
                   const std::function<void(FieldVisitor&, std::size_t)>& element) override;
    void VisitStruct(std::string_view name, const std::function<void(FieldVisitor&)>& fields) override;

    // Also writes every value read, already parsed, into `steps` (for a template's plan).
    void RecordInto(FieldSteps* steps) { record_ = steps; }

private:
    FieldStep* Record(std::string_view name, FieldStep::Kind kind) {
        if (!record_) return nullptr;
        FieldStep& step = record_->emplace_back();
        step.kind = kind;
        step.name = std::string(name);
        return &step;
    }
    const nlohmann::ordered_json* Get(std::string_view name);
    // A struct or list element inside `parent`: parent's place + "." + name (+ "[index]").
    FieldReader(const nlohmann::ordered_json& object, const FieldReader& parent, std::string_view name,
                std::size_t index)
        : object_(object), ctx_(parent.ctx_), parent_(&parent), name_(name), index_(index),
          contextRoot_(parent.contextRoot_) {}
    static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
    std::string Where() const;
    std::string At(std::string_view name) const;
    void Bad(std::string_view name, const char* expected);
    bool Used(const nlohmann::ordered_json* member) const {
        const auto* end = usedFew_ + std::min(usedCount_, kFew);
        return std::find(usedFew_, end, member) != end ||
               std::find(usedMore_.begin(), usedMore_.end(), member) != usedMore_.end();
    }

    const nlohmann::ordered_json& object_;
    ReadContext& ctx_;
    // Where the object sits: given whole, or worked out from a component entry or a parent reader.
    std::string where_;
    const std::string* base_ = nullptr;
    std::size_t component_ = 0;
    std::string_view type_;
    const FieldReader* parent_ = nullptr;
    std::string_view name_;
    std::size_t index_ = kNoIndex;
    GameObject* contextRoot_;
    // The members a declared field read, by address: a component has a handful, and a pickup built at
    // every hit should not allocate a set of names for them.
    static constexpr std::size_t kFew = 24;
    const nlohmann::ordered_json* usedFew_[kFew] = {};
    std::size_t usedCount_ = 0;
    std::vector<const nlohmann::ordered_json*> usedMore_;
    bool nameOverride_ = false;
    FieldSteps* record_ = nullptr;
};

}  // namespace Engine
