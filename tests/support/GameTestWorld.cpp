/*
 * Builds a game world for tests without starting the application, and gives them short ways to
 * spawn templates, look up records and let time pass. All worlds share one catalogue, loaded on
 * first use, while saves, inventory and scene belong to each world. Lookups throw when a name is
 * unknown, so a misspelt name ends the test instead of passing a null along.
 */
#include "support/GameTestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "data/ConfigLoader.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace GameTest {

const Game::Configs::ConfigSet& Catalogue() {
    // Kept for the whole run and never freed, as the game keeps its configuration: freeing it at exit
    // would race the registries it registered with.
    static const Game::Configs::ConfigSet* const set = [] {
        // This world serves the loading alone and is gone when the lambda returns; the catalogue
        // stays.
        Engine::World loader;
        Engine::Assets& assets = loader.Module<Engine::Assets>();
        assets.SetRoot(BLOCKSTEAD_ASSETS_DIR);
        std::string error;
        auto loaded = Game::Configs::ConfigLoader::Load(assets, error);
        if (!loaded) throw std::runtime_error("the shipped catalogue does not load: " + error);
        return loaded.release();
    }();
    return *set;
}

// Members are built in the order the class declares them, so prefs, data and inventory exist
// before the world.
GameTestWorld::GameTestWorld(std::uint32_t seed)
    : data(prefs, Catalogue().inventory()),
      inventory(data),
      world(seed),
      assets(world.Module<Engine::Assets>()),
      physics(world.Module<Engine::PhysicsWorld>()),
      scene(world.CreateScene("Level")) {
    Catalogue().RegisterRecordNames();
    assets.SetRoot(BLOCKSTEAD_ASSETS_DIR);
    world.SetActiveScene(scene);
    // Bound before any Spawn, so that objects made later can resolve this inventory.
    world.ProjectContainer().BindInstance<Game::Scripts::IInventoryController>(inventory);
    Engine::LogCapture quiet;  // a fresh save: the default-items warnings are expected
    inventory.Initialize();
}

GameTestWorld::~GameTestWorld() = default;

Engine::GameObject& GameTestWorld::Spawn(std::string_view prefab, Engine::Vector3 at) {
    Engine::PrefabRef ref = assets.PrefabByName(prefab);
    // An unknown template and a failed instantiation both end as null and share the exception
    // below.
    Engine::GameObject* made =
        ref ? Engine::Instantiate(world, ref, at, Engine::Quaternion::identity()) : nullptr;
    if (!made) throw std::runtime_error("template \"" + std::string(prefab) + "\" cannot be made");
    return *made;
}

const Game::Scripts::InteractiveObjects::CraftResource& GameTestWorld::Resource(std::string_view name) const {
    const auto* r = Catalogue().inventory().ResourceByName(name);
    if (!r) throw std::runtime_error("no resource \"" + std::string(name) + "\"");
    return *r;
}

const Game::Scripts::Craft::Tool& GameTestWorld::ToolNamed(std::string_view name) const {
    for (const auto* t : Catalogue().inventory().tools)
        if (t->name == name) return *t;
    throw std::runtime_error("no tool \"" + std::string(name) + "\"");
}

int GameTestWorld::Units(std::string_view resource) const {
    // Counts by the record's address, so the record has to come from the shared catalogue.
    return inventory.Items().CountOf(&Resource(resource));
}

void GameTestWorld::Frames(int count, float seconds) {
    for (int i = 0; i < count; ++i) world.Tick(seconds);
}

// The condition is tested before each tick and once more after the last, so a change made by the
// final tick still counts. With seconds at 0 nothing is ticked and the condition is tested once.
// The frame must be above 0, or t never reaches the limit.
bool GameTestWorld::RunUntil(const std::function<bool()>& done, float seconds, float frame) {
    for (float t = 0; t < seconds; t += frame) {
        if (done()) return true;
        world.Tick(frame);
    }
    return done();
}

}  // namespace GameTest
