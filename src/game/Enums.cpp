/*
 * Maps enum values to their names through one table per enum, which serves two uses. NameOf and
 * BuildingName search a table directly, while RegisterEnumNames copies the tables into the
 * engine's enum registry, keyed by C++ type. A static initialiser triggers that registration
 * without any caller having to ask for it. A new enum member needs a row in its table, otherwise
 * its name comes back empty.
 */
#include "game/Enums.h"

#include <typeindex>

#include "game/Building.h"
#include "engine/core/Fields.h"

namespace Game::Data {
namespace {

using Scripts::Craft::ArmorType;
using Scripts::Craft::ToolType;
using Scripts::InteractiveObjects::Building;
using Scripts::InteractiveObjects::HealType;
using Scripts::UI::DraggableCellType;
using UI::PotionType;

// The names are string literals, so views handed out from a row stay valid for the whole run.
template <class E>
struct Member {
    E value;
    std::string_view name;
};

constexpr Member<ToolType> kToolTypes[] = {
    {ToolType::Axe, "Axe"}, {ToolType::Sword, "Sword"}, {ToolType::Pick, "Pick"}, {ToolType::None, "None"}};
constexpr Member<ArmorType> kArmorTypes[] = {{ArmorType::Head, "Head"},
                                             {ArmorType::Body, "Body"},
                                             {ArmorType::Hand, "Hand"},
                                             {ArmorType::Leg, "Leg"},
                                             {ArmorType::None, "None"}};
constexpr Member<PotionType> kPotionTypes[] = {{PotionType::Speed, "Speed"},
                                               {PotionType::Mining, "Mining"},
                                               {PotionType::Attack, "Attack"},
                                               {PotionType::None, "None"}};
constexpr Member<HealType> kHealTypes[] = {{HealType::HP, "HP"}, {HealType::Armor, "Armor"}};
constexpr Member<DraggableCellType> kCellTypes[] = {{DraggableCellType::Resource, "Resource"},
                                                    {DraggableCellType::Tool, "Tool"},
                                                    {DraggableCellType::Armor, "Armor"},
                                                    {DraggableCellType::Empty, "Empty"}};
constexpr Member<Building> kBuildings[] = {
    {Building::MainTear1, "MainTear1"},     {Building::MainTear2, "MainTear2"},
    {Building::MainTear3, "MainTear3"},     {Building::MainTear4, "MainTear4"},
    {Building::MainTear5, "MainTear5"},     {Building::Pigs, "Pigs"},
    {Building::Blacksmith, "Blacksmith"},   {Building::Shop, "Shop"},
    {Building::GoldFactory, "GoldFactory"}, {Building::SpecialShop, "SpecialShop"},
    {Building::Portal, "Portal"},           {Building::ZoneStone, "ZoneStone"},
    {Building::ZoneIron, "ZoneIron"},       {Building::ZoneGold, "ZoneGold"},
    {Building::ZoneDiamond, "ZoneDiamond"}, {Building::ZoneNetherite, "ZoneNetherite"},
};
// Compares the number of rows only: raising kBuildingCount to 17 without adding a row stops the
// build.
static_assert(std::size(kBuildings) == Scripts::InteractiveObjects::kBuildingCount);

// Matches by value, not by position, so row order does not matter here. Both arguments must agree
// on E, so searching one enum's table with another enum's value does not compile.
template <class E, std::size_t N>
std::string_view Find(const Member<E> (&table)[N], E value) {
    for (const auto& m : table)
        if (m.value == value) return m.name;
    // Reached for a number without a row, such as 16 cast to Building.
    return {};
}

template <class E, std::size_t N>
void Register(const Member<E> (&table)[N]) {
    Engine::EnumInfo info;
    // Names are copied into owned strings beside their numbers: Building::Pigs becomes 5 and
    // "Pigs".
    for (const auto& m : table) info.values.emplace_back(static_cast<int>(m.value), std::string(m.name));
    Engine::EnumRegistry::Register(std::type_index(typeid(E)), std::move(info));
}

// Exists only for its initialiser; nothing reads the flag. The tables are constexpr and so ready
// by then, but the order against static initialisers in other files is not fixed, so code running
// that early cannot count on the names being registered.
[[maybe_unused]] const bool registered = [] {
    RegisterEnumNames();
    return true;
}();

}  // namespace

std::string_view NameOf(ToolType value) {
    return Find(kToolTypes, value);
}
std::string_view NameOf(ArmorType value) {
    return Find(kArmorTypes, value);
}
std::string_view NameOf(PotionType value) {
    return Find(kPotionTypes, value);
}
std::string_view NameOf(HealType value) {
    return Find(kHealTypes, value);
}
std::string_view NameOf(DraggableCellType value) {
    return Find(kCellTypes, value);
}

// A table left out here still works for NameOf, but the registry does not learn its names from
// this function.
void RegisterEnumNames() {
    Register(kToolTypes);
    Register(kArmorTypes);
    Register(kPotionTypes);
    Register(kHealTypes);
    Register(kCellTypes);
    Register(kBuildings);
}

}  // namespace Game::Data

namespace Game::Scripts::InteractiveObjects {

std::string_view BuildingName(Building building) {
    // Find and kBuildings sit in an unnamed namespace, reachable through Data only within this
    // file, so the definition has to stay here.
    return Data::Find(Data::kBuildings, building);
}

}  // namespace Game::Scripts::InteractiveObjects
