#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Engine {

class Component;

// Component types by the name authored data uses for them. Types register once, at static
// initialisation, with BLOCKSTEAD_COMPONENT(Type) in their source file.
class ComponentRegistry {
public:
    using Maker = std::function<std::unique_ptr<Component>()>;

    static bool Register(std::string name, std::type_index type, Maker maker);
    // Nullptr when no type has that name.
    static std::unique_ptr<Component> Create(std::string_view name);
    static bool Has(std::string_view name);
    // The registered name, or the compiler's name for an unregistered type.
    static std::string_view NameOf(std::type_index type);
    static std::vector<std::string> Names();
};

}  // namespace Engine

// Registers a component type under its C++ name without namespaces (or a given name).
#define BLOCKSTEAD_COMPONENT_NAMED(Type, Name)                                                      \
    namespace {                                                                                      \
    [[maybe_unused]] const bool blocksteadRegistered_##Name = ::Engine::ComponentRegistry::Register( \
        #Name, std::type_index(typeid(Type)), []() -> std::unique_ptr<::Engine::Component> {         \
            auto made = std::make_unique<Type>();                                                    \
            made->DeclareHooks(::Engine::Component::HooksOf<Type>());                                \
            return made;                                                                             \
        });                                                                                          \
    }
#define BLOCKSTEAD_COMPONENT(Type) BLOCKSTEAD_COMPONENT_NAMED(Type, Type)
