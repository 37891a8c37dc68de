#pragma once

#include <string>

namespace Game::Scripts::InteractiveObjects {

// A kind of resource (wood, cobblestone, iron ...). Shared read-only for the whole game and compared by
// identity; saved data names it by its position in the catalogue or, for helpers, by `name`.
struct CraftResource {
    std::string name;
    // Sprite asset shown in inventory, workbench and shop cells.
    std::string Icon;
};

}  // namespace Game::Scripts::InteractiveObjects
