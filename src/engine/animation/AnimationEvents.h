#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace Engine {

// Component methods that animation events may call by name, as a clip's event names them
// ("Attack", "StartLine"). Types register once, at static initialisation:
//     BLOCKSTEAD_ANIMATION_EVENT(DamageDetector, Attack)
class AnimationEvents {
public:
    // `invoke` calls the method when the component is of the registering type and says whether it did.
    using Invoker = std::function<bool(Component&)>;

    static bool Register(std::string function, Invoker invoke);
    template <class T>
    static bool Register(std::string function, void (T::*method)()) {
        return Register(std::move(function), [method](Component& c) {
            // The cast is answered once per component type: events fire on every component of a
            // character and the objects it names.
            T* t = ComponentCast<T>(&c);
            if (!t) return false;
            (t->*method)();
            return true;
        });
    }
    // The identifier of the methods registered under `function`, or kNone while there are none.
    // An identifier stays valid for good; kNone may change as types register, which moves version().
    static constexpr int kNone = -1;
    static int Find(std::string_view function);
    static std::uint32_t version();
    // Calls `function` on `component` if its type registered one by that name; true if it did.
    static bool Invoke(Component& component, std::string_view function);
    static bool Invoke(Component& component, int function);
};

}  // namespace Engine

#define BLOCKSTEAD_ANIMATION_EVENT_CAT2(a, b) a##b
#define BLOCKSTEAD_ANIMATION_EVENT_CAT(a, b) BLOCKSTEAD_ANIMATION_EVENT_CAT2(a, b)
// Lets animation events call `Type::Method()` (a method without arguments) by its name.
#define BLOCKSTEAD_ANIMATION_EVENT(Type, Method)                                                         \
    namespace {                                                                                          \
    [[maybe_unused]] const bool BLOCKSTEAD_ANIMATION_EVENT_CAT(blocksteadAnimationEvent_, __COUNTER__) = \
        ::Engine::AnimationEvents::Register<Type>(#Method, &Type::Method);                               \
    }
