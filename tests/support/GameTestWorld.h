#pragma once

#include <functional>
#include <string_view>

#include "data/ConfigSet.h"
#include "data/InventoryController.h"
#include "data/PlayerDataController.h"
#include "engine/assets/Assets.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/core/World.h"

namespace Engine {
class PhysicsWorld;
}

namespace GameTest {

// The shipped catalogue, loaded once for the whole test run; its tool models come from the assets.
const Game::Configs::ConfigSet& Catalogue();

// A headless world over the repository's assets, with a real inventory saving into memory.
class GameTestWorld {
public:
    explicit GameTestWorld(std::uint32_t seed = 1);
    ~GameTestWorld();

    // Before the world, which still reaches them while it is torn down.
    Engine::MemoryPrefs prefs;
    Game::Infrastructure::PlayerDataController data;
    Game::Scripts::InventoryController inventory;

    Engine::World world;
    Engine::Assets& assets;
    Engine::PhysicsWorld& physics;
    Engine::Scene& scene;

    // A live copy of a template; fails the test when it cannot be made.
    Engine::GameObject& Spawn(std::string_view prefab, Engine::Vector3 at = {});
    const Game::Scripts::InteractiveObjects::CraftResource& Resource(std::string_view name) const;
    const Game::Scripts::Craft::Tool& ToolNamed(std::string_view name) const;
    // Units of a resource in the inventory.
    int Units(std::string_view resource) const;

    void Frames(int count, float seconds = 1.f / 60.f);
    // Ticks until `done` holds; false when `seconds` of game time pass first.
    bool RunUntil(const std::function<bool()>& done, float seconds, float frame = 1.f / 60.f);
};

}  // namespace GameTest
