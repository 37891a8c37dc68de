#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/core/Ref.h"

namespace Engine {

class PrefabAsset;

// A template named by its asset name in authored data ("Pickup Wood").
struct PrefabRef {
    std::string name;
    std::shared_ptr<const PrefabAsset> asset;

    explicit operator bool() const { return asset != nullptr; }
    bool operator==(const PrefabRef& other) const { return asset == other.asset; }
};

// A reference field to a scene object or one of its components, type-erased for visitors.
class ObjectRefSlot {
public:
    virtual ~ObjectRefSlot() = default;
    // Binds the field to `target` (or its component of the field's type). Returns false when the
    // object has no such component. The returned function stays valid while the owner lives.
    virtual std::function<bool(GameObject*)> Assigner() = 0;
    virtual GameObject* CurrentObject() const = 0;
    virtual std::string_view TargetType() const = 0;
};

// A field naming a shared configuration record ("Wood").
class RecordSlot {
public:
    virtual ~RecordSlot() = default;
    virtual std::type_index Type() const = 0;
    virtual const void* Current() const = 0;
    virtual void Assign(const void* record) = 0;
};

// Enumerations authored by value name; types register their names once.
struct EnumInfo {
    std::vector<std::pair<int, std::string>> values;
    const std::string* NameOf(int value) const {
        for (const auto& [v, n] : values)
            if (v == value) return &n;
        return nullptr;
    }
    const int* ValueOf(std::string_view name) const {
        for (const auto& [v, n] : values)
            if (n == name) return &v;
        return nullptr;
    }
};

class EnumRegistry {
public:
    static void Register(std::type_index type, EnumInfo info);
    static const EnumInfo* Find(std::type_index type);
};

// Configuration records by name, registered by the data layer once the catalogue is loaded.
class RecordRegistry {
public:
    using Lookup = std::function<const void*(std::string_view name)>;
    using Namer = std::function<std::string(const void* record)>;
    static void Register(std::type_index type, std::string label, Lookup lookup, Namer namer);
    template <class T>
    static void Register(std::string label, std::function<const T*(std::string_view)> lookup,
                         std::function<std::string(const T&)> namer) {
        Register(
            std::type_index(typeid(T)), std::move(label), [lookup](std::string_view n) -> const void* { return lookup(n); },
            [namer](const void* r) { return namer(*static_cast<const T*>(r)); });
    }
    static void Unregister(std::type_index type);
    // Nullptr when the type has no lookup or the name is unknown; `known` tells the two apart.
    static const void* Find(std::type_index type, std::string_view name, bool* known = nullptr);
    static std::string NameOf(std::type_index type, const void* record);
    static std::string LabelOf(std::type_index type);
};

// Walks a component's authored fields. Readers fill them from JSON, writers copy them out,
// debug views list them. Components declare fields once, in VisitFields:
//     void VisitFields(FieldVisitor& v) override { v("speed", speed)("target", target); }
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Visit(std::string_view name, bool& value) = 0;
    virtual void Visit(std::string_view name, int& value) = 0;
    virtual void Visit(std::string_view name, float& value) = 0;
    virtual void Visit(std::string_view name, std::string& value) = 0;
    virtual void Visit(std::string_view name, Vector2& value) = 0;
    virtual void Visit(std::string_view name, Vector3& value) = 0;
    virtual void Visit(std::string_view name, Quaternion& value) = 0;
    virtual void Visit(std::string_view name, Color& value) = 0;
    virtual void Visit(std::string_view name, PrefabRef& value) = 0;
    virtual void VisitEnum(std::string_view name, int& value, const EnumInfo* info) = 0;
    virtual void VisitObjectRef(std::string_view name, ObjectRefSlot& slot) = 0;
    virtual void VisitRecord(std::string_view name, RecordSlot& slot) = 0;
    // A list: `size` is read (writers) or set (readers) through `resize`, then each element visited.
    virtual void VisitList(std::string_view name, std::size_t size, const std::function<void(std::size_t)>& resize,
                           const std::function<void(FieldVisitor&, std::size_t)>& element) = 0;
    // A nested plain record with fields of its own.
    virtual void VisitStruct(std::string_view name, const std::function<void(FieldVisitor&)>& fields) = 0;

    template <class T>
    FieldVisitor& operator()(std::string_view name, T& value);
};

namespace detail {

template <class T>
class RefSlot final : public ObjectRefSlot {
public:
    explicit RefSlot(Ref<T>& ref) : ref_(&ref) {}
    std::function<bool(GameObject*)> Assigner() override {
        Ref<T>* ref = ref_;
        return [ref](GameObject* target) {
            if (!target) {
                ref->Reset();
                return true;
            }
            if constexpr (std::is_same_v<T, GameObject>) {
                *ref = Ref<T>(target);
                return true;
            } else if constexpr (std::is_same_v<T, Transform>) {
                *ref = Ref<T>(&target->transform());
                return true;
            } else {
                T* c = target->GetComponent<T>();
                *ref = Ref<T>(c);
                return c != nullptr;
            }
        };
    }
    GameObject* CurrentObject() const override {
        T* t = ref_->Get();
        if (!t) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return t;
        } else {
            return &t->gameObject();
        }
    }
    std::string_view TargetType() const override { return typeid(T).name(); }

private:
    Ref<T>* ref_;
};

template <class T>
class RecordPtrSlot final : public RecordSlot {
public:
    explicit RecordPtrSlot(const T*& ptr) : ptr_(&ptr) {}
    std::type_index Type() const override { return typeid(T); }
    const void* Current() const override { return *ptr_; }
    void Assign(const void* record) override { *ptr_ = static_cast<const T*>(record); }

private:
    const T** ptr_;
};

template <class T>
concept HasVisitFields = requires(T& t, FieldVisitor& v) { t.VisitFields(v); };

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

}  // namespace detail

template <class T>
void VisitField(FieldVisitor& v, std::string_view name, T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                  std::is_same_v<T, std::string> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                  std::is_same_v<T, Quaternion> || std::is_same_v<T, Color> || std::is_same_v<T, PrefabRef>) {
        v.Visit(name, value);
    } else if constexpr (std::is_enum_v<T>) {
        int raw = static_cast<int>(value);
        v.VisitEnum(name, raw, EnumRegistry::Find(typeid(T)));
        value = static_cast<T>(raw);
    } else if constexpr (std::is_pointer_v<T> && std::is_const_v<std::remove_pointer_t<T>>) {
        using Record = std::remove_const_t<std::remove_pointer_t<T>>;
        const Record*& ptr = value;
        detail::RecordPtrSlot<Record> slot(ptr);
        v.VisitRecord(name, slot);
    } else if constexpr (detail::IsVector<T>::value) {
        v.VisitList(
            name, value.size(), [&value](std::size_t n) { value.resize(n); },
            [&value, name](FieldVisitor& inner, std::size_t i) { VisitField(inner, name, value[i]); });
    } else if constexpr (detail::HasVisitFields<T>) {
        v.VisitStruct(name, [&value](FieldVisitor& inner) { value.VisitFields(inner); });
    } else {
        static_assert(sizeof(T) == 0, "this field type cannot be authored");
    }
}

template <class T>
void VisitField(FieldVisitor& v, std::string_view name, Ref<T>& value) {
    detail::RefSlot<T> slot(value);
    v.VisitObjectRef(name, slot);
}

template <class T>
FieldVisitor& FieldVisitor::operator()(std::string_view name, T& value) {
    VisitField(*this, name, value);
    return *this;
}

}  // namespace Engine
