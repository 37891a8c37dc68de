#pragma once

#include <cstdint>

namespace Game::Scripts {

// The tutorial's steps, stored under "TutorialState". Any other stored value (10 once the last step
// is done) runs no step.
enum class TutorialState : int32_t {
    CraftAxe = 1,
    BuildHouse = 2,
    OpenNewLocation = 3,
    CraftPick = 4,
    MineCobblestone = 5,
    CraftSword = 6,
    KillZombie = 7,
    BuildShop = 8,
    UpgradeHouse = 9,
};

}  // namespace Game::Scripts
