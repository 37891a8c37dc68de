#include "support/InventoryWorld.h"

#include <stdexcept>
#include <string>

#include "data/ConfigLoader.h"

namespace Bench {

namespace {

std::unique_ptr<Game::Configs::ConfigSet> LoadConfigs(Engine::Assets& assets) {
    assets.SetRoot(BLOCKSTEAD_ASSETS_DIR);
    std::string error;
    std::unique_ptr<Game::Configs::ConfigSet> configs = Game::Configs::ConfigLoader::Load(assets, error);
    if (!configs) throw std::runtime_error(error);
    configs->RegisterRecordNames();
    return configs;
}

}  // namespace

InventoryWorld::InventoryWorld(unsigned seed, const char* sceneName)
    : world(seed),
      assets(world.Module<Engine::Assets>()),
      configs(LoadConfigs(assets)),
      data(prefs, configs->inventory()),
      inventory(data),
      scene(world.CreateScene(sceneName)) {
    world.ProjectContainer().BindInstance<Game::Scripts::IInventoryController>(inventory);
    inventory.Initialize();
    world.SetActiveScene(scene);
}

}  // namespace Bench
