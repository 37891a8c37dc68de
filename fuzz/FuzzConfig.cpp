// The configuration loader: the first byte picks which of the three files the rest replaces; the other
// two are the real ones, and templates come from the real assets folder.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "data/ConfigLoader.h"
#include "data/ConfigSet.h"
#include "engine/assets/Assets.h"
#include "engine/core/World.h"

namespace {

struct Real {
    Engine::World world;
    std::string texts[3];
    Game::Configs::ConfigLoader::TemplateLookup templates;
    Real() {
        auto& assets = world.Module<Engine::Assets>();
        assets.SetRoot(Fuzz::AssetsDir());
        const std::string_view files[3] = {Game::Configs::ConfigLoader::kInventoryFile,
                                           Game::Configs::ConfigLoader::kBalanceFile,
                                           Game::Configs::ConfigLoader::kScenesFile};
        for (int i = 0; i < 3; ++i) {
            std::string error;
            if (!assets.ReadText(std::string(files[i]), texts[i], error)) __builtin_trap();
        }
        templates = [&assets](std::string_view name, std::string& why) -> Engine::PrefabRef {
            auto asset = assets.Prefab(name, why);
            if (!asset) return {};
            return Engine::PrefabRef{asset->name(), asset};
        };
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Real* real = [] {
        Fuzz::QuietLog();
        return new Real();
    }();
    if (size == 0) return 0;
    const int which = data[0] % 3;
    std::string_view texts[3] = {real->texts[0], real->texts[1], real->texts[2]};
    texts[which] = Fuzz::Text(data + 1, size - 1);
    std::string error;
    auto set = Game::Configs::ConfigLoader::FromText(texts[0], texts[1], texts[2], error, real->templates);
    if (!set && error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
}
