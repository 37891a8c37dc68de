// The saved records a player's device holds: the inventory record (read against the real catalogue) and
// the helpers list. Whatever the bytes, reading gives a value or a warning, never a crash.
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "data/ConfigLoader.h"
#include "data/ConfigSet.h"
#include "data/PlayerDataController.h"
#include "engine/assets/Assets.h"
#include "engine/core/World.h"
#include "engine/prefs/MemoryPrefs.h"
#include "helpers/HelpersData.h"

namespace {

struct Catalogue {
    Engine::World world;
    std::unique_ptr<Game::Configs::ConfigSet> configs;
    Catalogue() {
        auto& assets = world.Module<Engine::Assets>();
        assets.SetRoot(Fuzz::AssetsDir());
        std::string error;
        configs = Game::Configs::ConfigLoader::Load(assets, error);
        if (!configs) __builtin_trap();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Catalogue* catalogue = [] {
        Fuzz::QuietLog();
        return new Catalogue();
    }();
    const std::string text(Fuzz::Text(data, size));

    Engine::MemoryPrefs prefs;
    prefs.SetString("InventoryData0", text);
    Game::Infrastructure::PlayerDataController player(prefs, catalogue->configs->inventory());
    (void)player.InventoryData();
    (void)player.GetInventoryItems();
    (void)player.GetInventoryTools();
    (void)player.GetInventoryArmors();
    (void)player.GetCurrentTool();

    Game::Scripts::InteractiveObjects::HelpersData helpers;
    int skipped = 0;
    if (Game::Scripts::InteractiveObjects::HelpersData::FromJson(text, helpers, skipped)) {
        Game::Scripts::InteractiveObjects::HelpersData again;
        int none = 0;
        // What we write we read back as it was.
        if (!Game::Scripts::InteractiveObjects::HelpersData::FromJson(helpers.ToJson(), again, none) ||
            again.helpers != helpers.helpers)
            __builtin_trap();
    }
    return 0;
}
