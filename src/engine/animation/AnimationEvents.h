#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Engine {

class Component;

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
            auto* t = dynamic_cast<T*>(&c);
            if (!t) return false;
            (t->*method)();
            return true;
        });
    }
    // Calls `function` on `component` if its type registered one by that name; true if it did.
    static bool Invoke(Component& component, std::string_view function);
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
