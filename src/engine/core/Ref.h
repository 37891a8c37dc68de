#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

#include "engine/core/LifeTable.h"

namespace Engine {

// Base of everything a Ref can point at: game objects and components.
class Object {
public:
    Object() : slot_(LifeTable::Acquire()) {}
    virtual ~Object() { LifeTable::Release(slot_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Tells, later, whether this object is still alive.
    LifeHandle Life() const { return {slot_, LifeTable::GenerationOf(slot_)}; }

    // Game objects and components come and go all the time (a crowd's pickups), so their memory
    // is recycled by size instead of going back to the heap (see ObjectMemory.cpp).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    // Over-aligned objects go straight to the heap.
    static void* operator new(std::size_t size, std::align_val_t align);
    static void operator delete(void* block, std::size_t size, std::align_val_t align) noexcept;
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}

protected:
    // This object's slot in the life table: small, dense and reused, so tables kept beside
    // objects can be indexed by it.
    std::uint32_t lifeSlot() const { return slot_; }

private:
    std::uint32_t slot_;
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
    Ref(const Ref<U>& other) : ptr_(other.Get()), life_(ptr_ ? other.Token() : LifeHandle{}) {}

    // An empty Ref holds a null pointer and the empty handle, which never reads dead.
    T* Get() const { return life_.Alive() ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        ptr_ = nullptr;
        life_ = {};
    }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    LifeHandle Token() const { return life_; }

private:
    T* ptr_ = nullptr;
    LifeHandle life_;
};

}  // namespace Engine
