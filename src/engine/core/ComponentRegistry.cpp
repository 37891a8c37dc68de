/*
 * Keeps two tables, from name to maker function and from C++ type to name, filled together by one
 * registration. Creation, the existence check and listing read the first; the reverse look-up
 * reads the second.
 */
#include "engine/core/ComponentRegistry.h"

#include <algorithm>
#include <map>

#include "engine/core/Component.h"

namespace Engine {
namespace {

struct Tables {
    std::map<std::string, ComponentRegistry::Maker, std::less<>> byName;
    std::map<std::type_index, std::string> names;
};

// Built on the first call, so registrations made by static initialisers in other source files find
// the tables ready whatever order those files run in.
Tables& Get() {
    static Tables tables;
    return tables;
}

}  // namespace

bool ComponentRegistry::Register(std::string name, std::type_index type, Maker maker) {
    auto& t = Get();
    // Copied rather than moved, because the next line still needs it as the key. Registering a
    // name again replaces its maker.
    t.names[type] = name;
    t.byName[name] = std::move(maker);
    return true;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    auto& t = Get();
    auto it = t.byName.find(name);
    if (it == t.byName.end()) return nullptr;
    return it->second();
}

bool ComponentRegistry::Has(std::string_view name) {
    auto& t = Get();
    return t.byName.find(name) != t.byName.end();
}

// A registered name is returned as a view into the table's own string, so it lasts until that type
// is registered again.
std::string_view ComponentRegistry::NameOf(std::type_index type) {
    auto& t = Get();
    auto it = t.names.find(type);
    if (it != t.names.end()) return it->second;
    return type.name();
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& [name, maker] : Get().byName) out.push_back(name);
    return out;
}

}  // namespace Engine
