#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "AllocationCounter.h"
#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "data/InventoryConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/SqlitePrefs.h"
#include "helpers/IHelpersSpawner.h"

// Hired helpers on the first level's navigation mesh: N of them, wood and rock in turn, sent out from
// the helpers' building with the stone area open; five seconds to spread out over the props, then
// single frames of 1/60 s, nothing drawn.
namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.f / 60.f;

struct HiredCrowd {
    fs::path dir = fs::temp_directory_path() / ("blockstead-bench-helpers-" + std::to_string(::getpid()));
    App::GameApp app;

    explicit HiredCrowd(int n) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            auto prefs = Engine::SqlitePrefs::Open(Engine::PrefsFile(dir));
            prefs->SetInt("0ZoneStone", 1);
            prefs->SetInt("TutorialState", 10);
            prefs->Commit();
        }
        App::AppOptions options;
        options.headless = true;
        options.dataDir = dir;
        std::string error;
        if (!app.Start(options, error) || !app.Settle()) throw std::runtime_error("no game: " + error);
        for (int i = 0; i < 10; ++i) app.Tick(kFrame);
        Engine::Scene* level = app.world().activeScene();
        Engine::GameObject* building = level ? level->Find("World/Area Stone/Buildings/Helpers") : nullptr;
        auto* spawner = level && level->container()
                            ? level->container()->Resolve<Game::Scripts::InteractiveObjects::IHelpersSpawner>()
                            : nullptr;
        const auto* config = app.world().GetSceneByName("main")->container()->Resolve<const Game::Configs::InventoryConfig>();
        if (!building || !spawner || !config) throw std::runtime_error("no helpers' building on level 1");
        const auto* wood = config->ResourceByName("Wood");
        const auto* rock = config->ResourceByName("Rock");
        for (int i = 0; i < n; ++i) spawner->SpawnUnit(i % 2 ? rock : wood, &building->transform());
        for (int i = 0; i < 300; ++i) app.Tick(kFrame);
    }
    ~HiredCrowd() { fs::remove_all(dir); }
};

void BM_HiredHelpers(benchmark::State& state) {
    Engine::LogCapture quiet;
    const int n = static_cast<int>(state.range(0));
    HiredCrowd crowd(n);
    const std::size_t allocationsBefore = AllocationCount();
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) crowd.app.Tick(kFrame);
    const double micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(AllocationCount() - allocationsBefore) / frames;
    // The whole frame shared out, level included: compare with the run of none for the helpers' own part.
    if (n > 0) state.counters["us_per_helper"] = micros / frames / n;
}
BENCHMARK(BM_HiredHelpers)->Arg(0)->Arg(200)->Iterations(600)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
