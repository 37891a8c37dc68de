#pragma once

#include <string>

#include "game/Enums.h"
#include "data/ToolTuple.h"
#include "engine/graphics/Material.h"

namespace Game::Scripts::Craft {

// A craftable armour piece from the catalogue; shared read-only, compared by identity.
struct Armor {
    std::string name;
    // Put on the matching body part of the character while the piece is worn.
    Engine::Material material;
    // Sprite asset shown on workbench cells and drag items.
    std::string icon;
    // Protection points; the worn pieces add up.
    float armor = 0;
    ToolTuple price;
    ArmorType armorType = ArmorType::Head;
};

}  // namespace Game::Scripts::Craft
