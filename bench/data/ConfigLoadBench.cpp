// Loading the game's configuration at start: the three files of the assets folder and the templates
// they name.

#include <benchmark/benchmark.h>

#include <string>

#include "data/ConfigLoader.h"
#include "data/ConfigSet.h"
#include "engine/assets/Assets.h"
#include "engine/core/World.h"

namespace {

// A fresh world each time, as at a start: the templates are read from disk again.
void BM_ConfigLoadFromAssets(benchmark::State& state) {
    for (auto _ : state) {
        Engine::World world;
        auto& assets = world.Module<Engine::Assets>();
        assets.SetRoot(BLOCKSTEAD_ASSETS_DIR);
        std::string error;
        auto configs = Game::Configs::ConfigLoader::Load(assets, error);
        if (!configs) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(configs);
    }
}
BENCHMARK(BM_ConfigLoadFromAssets)->Unit(benchmark::kMicrosecond);

}  // namespace
