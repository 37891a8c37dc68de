#include "engine/animation/AnimationEvents.h"

#include <utility>
#include <vector>

namespace Engine {
namespace {

// The registrations under one name, in the order they came.
struct Group {
    std::string function;
    std::vector<AnimationEvents::Invoker> invokers;
};

std::vector<Group>& Groups() {
    static std::vector<Group> groups;
    return groups;
}

std::uint32_t& Version() {
    static std::uint32_t version = 0;
    return version;
}

}  // namespace

bool AnimationEvents::Register(std::string function, Invoker invoke) {
    ++Version();
    const int found = Find(function);
    if (found != kNone) {
        Groups()[static_cast<std::size_t>(found)].invokers.push_back(std::move(invoke));
        return true;
    }
    Group group;
    group.function = std::move(function);
    group.invokers.push_back(std::move(invoke));
    Groups().push_back(std::move(group));
    return true;
}

int AnimationEvents::Find(std::string_view function) {
    const auto& groups = Groups();
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].function == function) return static_cast<int>(i);
    return kNone;
}

std::uint32_t AnimationEvents::version() { return Version(); }

bool AnimationEvents::Invoke(Component& component, std::string_view function) {
    return Invoke(component, Find(function));
}

bool AnimationEvents::Invoke(Component& component, int function) {
    if (function < 0 || static_cast<std::size_t>(function) >= Groups().size()) return false;
    // The first registration that fits the component's type wins, so a method registered on a
    // base class and again on a subclass runs once.
    for (const Invoker& invoke : Groups()[static_cast<std::size_t>(function)].invokers)
        if (invoke(component)) return true;
    return false;
}

}  // namespace Engine
