#include "engine/animation/AnimationEvents.h"

#include <utility>
#include <vector>

namespace Engine {
namespace {

struct Entry {
    std::string function;
    AnimationEvents::Invoker invoke;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

bool AnimationEvents::Register(std::string function, Invoker invoke) {
    Entries().push_back({std::move(function), std::move(invoke)});
    return true;
}

bool AnimationEvents::Invoke(Component& component, std::string_view function) {
    // The first registration that fits the component's type wins, so a method registered on a
    // base class and again on a subclass runs once.
    for (const Entry& e : Entries())
        if (e.function == function && e.invoke(component)) return true;
    return false;
}

}  // namespace Engine
