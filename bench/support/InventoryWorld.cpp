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

// The game commits its store at the end of every tick; so does the bench, so the inventory's record
// is written as often as in play.
class CommitAtTickEnd final : public Engine::WorldModule {
public:
    explicit CommitAtTickEnd(Engine::Prefs& prefs) : prefs_(prefs) {}
    void EndOfTick() override { prefs_.Commit(); }

private:
    Engine::Prefs& prefs_;
};

}  // namespace

InventoryWorld::InventoryWorld(unsigned seed, const char* sceneName)
    : world(seed),
      assets(world.Module<Engine::Assets>()),
      configs(LoadConfigs(assets)),
      data(prefs, configs->inventory()),
      inventory(data),
      scene(world.CreateScene(sceneName)) {
    world.AddModule(typeid(CommitAtTickEnd), std::make_unique<CommitAtTickEnd>(prefs));
    world.ProjectContainer().BindInstance<Game::Scripts::IInventoryController>(inventory);
    inventory.Initialize();
    world.SetActiveScene(scene);
}

}  // namespace Bench
