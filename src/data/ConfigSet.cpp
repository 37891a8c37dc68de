/*
 * Keeps the configuration records in deques, where adding at the end leaves earlier elements in
 * place, and translates between names and pointers in both directions. Registration gives the
 * global registry lambdas that search this set at each lookup instead of a snapshot. A file-level
 * pointer remembers which set registered last, and the destructor checks it before removing the
 * lookups.
 */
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

// Linear search that skips null entries; with duplicate names the earliest in the list wins.
template <class T>
const T* FirstNamed(const std::vector<const T*>& list, std::string_view name) {
    for (const T* item : list)
        if (item && item->name == name) return item;
    return nullptr;
}

}  // namespace

ConfigSet::~ConfigSet() {
    // A set replaced by a later registration must leave the registry alone, or it would remove the
    // newer set's names.
    if (registeredSet != this) return;
    Engine::RecordRegistry::Unregister(typeid(CraftResource));
    Engine::RecordRegistry::Unregister(typeid(Tool));
    Engine::RecordRegistry::Unregister(typeid(Armor));
    Engine::RecordRegistry::Unregister(typeid(BalanceConfig));
    registeredSet = nullptr;
}

void ConfigSet::RegisterRecordNames() const {
    // Lookups go through the inventory's lists, not the deques, so a record added with AddResource
    // has no name here until `craftResources` points to it.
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
    Engine::RecordRegistry::Register<BalanceConfig>(
        "balance table", [this](std::string_view name) { return BalanceNamed(name); },
        [this](const BalanceConfig& table) { return std::string(NameOfBalance(&table)); });
    registeredSet = this;
}

const BalanceConfig* ConfigSet::BalanceNamed(std::string_view name) const {
    // Tested first, so a level table also named "balance" could not be reached by name.
    if (name == kGameBalanceName) return &balance_;
    for (const NamedBalance& level : levelBalances_)
        if (level.name == name) return &level.table;
    return nullptr;
}

std::string_view ConfigSet::NameOfBalance(const BalanceConfig* table) const {
    // Compares addresses, not contents: a copy of a table gets an empty name.
    if (table == &balance_) return kGameBalanceName;
    for (const NamedBalance& level : levelBalances_)
        if (&level.table == table) return level.name;
    return {};
}

BalanceConfig& ConfigSet::AddLevelBalance(std::string name, BalanceConfig table) {
    return levelBalances_.emplace_back(NamedBalance{std::move(name), std::move(table)}).table;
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
