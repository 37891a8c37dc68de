// The scene reader with the real templates and the real catalogue: any JSON either builds into dormant
// objects or is refused with a message naming the file (the loader then drops the scene).
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "data/ConfigLoader.h"
#include "data/ConfigSet.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneReader.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace {

struct Harness {
    Engine::World world;
    std::unique_ptr<::Game::Configs::ConfigSet> configs;
    Engine::Scene* scene = nullptr;
    Harness() {
        auto& assets = world.Module<Engine::Assets>();
        assets.SetRoot(Fuzz::AssetsDir());
        std::string error;
        configs = ::Game::Configs::ConfigLoader::Load(assets, error);
        if (!configs) __builtin_trap();
        configs->RegisterRecordNames();
        scene = &world.CreateScene("fuzz");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness* game = [] {
        Fuzz::QuietLog();
        return new Harness();
    }();
    auto json = nlohmann::ordered_json::parse(Fuzz::Text(data, size), nullptr, false);
    if (json.is_discarded()) return 0;
    std::string error;
    Engine::SceneReader reader(&game->world.Module<Engine::Assets>(), *game->scene);
    const bool built = reader.ReadScene(json, "scenes/fuzz.json", error);
    if (!built && (error.empty() || error.find("fuzz.json") == std::string::npos)) __builtin_trap();
    // Leave the scene empty for the next input.
    while (!game->scene->RootObjects().empty())
        game->world.DiscardDormant(*game->scene->RootObjects().back());
    return 0;
}
