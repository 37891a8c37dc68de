#pragma once

#include <memory>
#include <type_traits>

namespace Engine {

class Object;

// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct LifeToken {
    Object* target = nullptr;
};

// Base of everything a Ref can point at: game objects and components.
class Object {
public:
    Object() : life_(std::make_shared<LifeToken>(LifeToken{this})) {}
    virtual ~Object() { life_->target = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeToken>& Life() const { return life_; }

private:
    std::shared_ptr<LifeToken> life_;
};

// A checked handle to a game object or component: reads empty once the target is destroyed,
// so game code never holds a dangling pointer.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = static_cast<const Object*>(target)->Life();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.Get()), life_(other.Get() ? other.Token() : nullptr) {}

    T* Get() const { return life_ && life_->target ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    const std::shared_ptr<LifeToken>& Token() const { return life_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

}  // namespace Engine
