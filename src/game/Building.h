#pragma once

#include <cstdint>
#include <string_view>

namespace Game::Scripts::InteractiveObjects {

// The building kinds. A member's name is part of the saved key of a completed building, so names and
// numbers are fixed (the house tiers really are spelled "Tear").
enum class Building : int32_t {
    MainTear1 = 0,
    MainTear2 = 1,
    MainTear3 = 2,
    MainTear4 = 3,
    MainTear5 = 4,
    Pigs = 5,
    Blacksmith = 6,
    Shop = 7,
    GoldFactory = 8,
    SpecialShop = 9,
    Portal = 10,
    ZoneStone = 11,
    ZoneIron = 12,
    ZoneGold = 13,
    ZoneDiamond = 14,
    ZoneNetherite = 15,
};

inline constexpr int kBuildingCount = 16;

// The member's name ("MainTear1"); empty for a number that is no member.
std::string_view BuildingName(Building building);

}  // namespace Game::Scripts::InteractiveObjects
