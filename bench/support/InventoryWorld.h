#pragma once

#include <memory>

#include "data/ConfigSet.h"
#include "data/InventoryController.h"
#include "data/PlayerDataController.h"
#include "engine/assets/Assets.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/prefs/MemoryPrefs.h"

namespace Bench {

// A bare world with the game's own configs and a live inventory over an in-memory save, and one
// empty active scene to fill: what a benchmark of one piece of play needs without the whole game.
// Throws when the configs do not load.
struct InventoryWorld {
    InventoryWorld(unsigned seed, const char* sceneName);

    Engine::MemoryPrefs prefs;
    Engine::World world;
    Engine::Assets& assets;
    std::unique_ptr<Game::Configs::ConfigSet> configs;
    Game::Infrastructure::PlayerDataController data;
    Game::Scripts::InventoryController inventory;
    Engine::Scene& scene;
};

}  // namespace Bench
