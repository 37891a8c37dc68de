#include "data/ConfigSet.h"

#include <functional>
#include <string>
#include <typeindex>

#include "engine/core/Fields.h"

namespace Game::Configs {
namespace {

using Scripts::Craft::Armor;
using Scripts::Craft::Tool;
using Scripts::InteractiveObjects::CraftResource;

// The set whose names the registry currently resolves to.
const ConfigSet* registeredSet = nullptr;

template <class T>
const T* FirstNamed(const std::vector<const T*>& list, std::string_view name) {
    for (const T* item : list)
        if (item && item->name == name) return item;
    return nullptr;
}

}  // namespace

ConfigSet::~ConfigSet() {
    if (registeredSet != this) return;
    Engine::RecordRegistry::Unregister(typeid(CraftResource));
    Engine::RecordRegistry::Unregister(typeid(Tool));
    Engine::RecordRegistry::Unregister(typeid(Armor));
    registeredSet = nullptr;
}

void ConfigSet::RegisterRecordNames() const {
    const InventoryConfig* config = &inventory_;
    Engine::RecordRegistry::Register<CraftResource>(
        "resource", [config](std::string_view name) { return FirstNamed(config->craftResources, name); },
        [](const CraftResource& r) { return r.name; });
    Engine::RecordRegistry::Register<Tool>(
        "tool", [config](std::string_view name) { return FirstNamed(config->tools, name); },
        [](const Tool& t) { return t.name; });
    Engine::RecordRegistry::Register<Armor>(
        "armour piece", [config](std::string_view name) { return FirstNamed(config->armors, name); },
        [](const Armor& a) { return a.name; });
    registeredSet = this;
}

CraftResource& ConfigSet::AddResource(CraftResource resource) {
    return resources_.emplace_back(std::move(resource));
}
Tool& ConfigSet::AddTool(Tool tool) {
    return tools_.emplace_back(std::move(tool));
}
Armor& ConfigSet::AddArmor(Armor armor) {
    return armors_.emplace_back(std::move(armor));
}

}  // namespace Game::Configs
