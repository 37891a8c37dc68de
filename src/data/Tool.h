#pragma once

#include <string>

#include "game/Enums.h"
#include "data/ToolTuple.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"

namespace Game::Scripts::Craft {

// A craftable hand tool or weapon from the catalogue; shared read-only, compared by identity.
struct Tool {
    std::string name;
    // Sprite asset shown on tool buttons, workbench cells and drag items.
    std::string icon;
    // The visible tool placed in the hand (carries the tool's view).
    Engine::PrefabRef prefab;
    // Local position and Euler rotation (degrees) of the model in the hand.
    Engine::Vector3 transformOffset{};
    Engine::Vector3 eulerOffset{};
    ToolType toolType = ToolType::Axe;
    ToolTuple price;
    float damage = 1.0f;
};

}  // namespace Game::Scripts::Craft
