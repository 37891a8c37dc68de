#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The item and cell enumerations. Their numbers are stored in saves and configuration files, so they
// are fixed: never renumber a member.

namespace Game::Scripts::Craft {

enum class ToolType : int32_t { Axe = 0, Sword = 1, Pick = 2, None = 3 };

// None is -1, not the next number: saved data and authored files rely on it.
enum class ArmorType : int32_t { Head = 0, Body = 1, Hand = 2, Leg = 3, None = -1 };

}  // namespace Game::Scripts::Craft

namespace Game::UI {

enum class PotionType : int32_t { Speed = 0, Mining = 1, Attack = 2, None = 3 };

}  // namespace Game::UI

namespace Game::Scripts::InteractiveObjects {

enum class HealType : int32_t { HP = 0, Armor = 1 };

}  // namespace Game::Scripts::InteractiveObjects

namespace Game::Scripts::UI {

enum class DraggableCellType : int32_t { Resource = 0, Tool = 1, Armor = 2, Empty = 3 };

}  // namespace Game::Scripts::UI

namespace Game::Data {

// Member names, as authored data spells them; empty for a number that is no member.
std::string_view NameOf(Scripts::Craft::ToolType value);
std::string_view NameOf(Scripts::Craft::ArmorType value);
std::string_view NameOf(UI::PotionType value);
std::string_view NameOf(Scripts::InteractiveObjects::HealType value);
std::string_view NameOf(Scripts::UI::DraggableCellType value);

// Registers the names of every game enumeration with the engine, so authored fields can use them.
// Runs by itself at start-up; calling it again does no harm.
void RegisterEnumNames();

}  // namespace Game::Data
