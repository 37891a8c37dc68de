#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "AllocationCounter.h"
#include "characters/ToolController.h"
#include "engine/core/Log.h"
#include "support/InventoryWorld.h"
#include "world/ResourceElement.h"
#include "world/ResourcePropsElement.h"

namespace {

using Game::Scripts::InteractiveObjects::ResourceElement;
using Game::Scripts::InteractiveObjects::ResourcePropsElement;

// Characters swinging at their own tree, each hit releasing a pickup that flies back to its swinger
// (or, with the second argument 0, hits too light to release anything): the per-character cost of
// mining in one frame.
void BM_CharactersMining(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool releases = state.range(1) != 0;
    Engine::LogCapture quiet;

    Bench::InventoryWorld level(7, "Bench");
    Engine::World& world = level.world;
    Engine::Assets& assets = level.assets;
    Game::Scripts::InventoryController& inventory = level.inventory;
    const std::unique_ptr<Game::Configs::ConfigSet>& configs = level.configs;

    // Every hit takes a tenth (or next to nothing), and the trees outlast the measured frames.
    Game::Scripts::Craft::Tool axe = *configs->inventory().tools.front();
    axe.damage = releases ? 1e5f : 1e-3f;
    Engine::Scene& scene = level.scene;
    const Engine::PrefabRef character = assets.PrefabByName("Character");
    const Engine::PrefabRef tree = assets.PrefabByName("Tree");
    std::vector<Game::Scripts::Craft::ToolController*> hands;
    const int columns = 40;
    for (int i = 0; i < count; ++i) {
        const Engine::Vector3 at{10.f * static_cast<float>(i % columns), 0,
                                 10.f * static_cast<float>(i / columns)};
        Engine::GameObject* c = Engine::Instantiate(world, character, at, Engine::Quaternion::identity());
        Engine::GameObject* t = Engine::Instantiate(world, tree, at + Engine::Vector3{0, 0, 1.8f},
                                                    Engine::Quaternion::identity());
        if (!c || !t) throw std::runtime_error("templates missing");
        t->GetComponent<ResourcePropsElement>()->HP = 1e6f;
        hands.push_back(c->GetComponent<Game::Scripts::Craft::ToolController>());
    }
    world.Tick(1.f / 60.f);
    for (auto* hand : hands) hand->SetTool(&axe, 1);
    // Long enough for the first pickups to be waiting and flying.
    for (int i = 0; i < 150; ++i) world.Tick(1.f / 60.f);

    std::size_t allocations = 0;
    std::size_t inFlight = 0;
    for (auto _ : state) {
        const std::size_t before = AllocationCount();
        // The ticks' allocations, by call stack, when BLOCKSTEAD_ALLOC_TRACE asks for them.
        AllocationTrace(true);
        world.Tick(1.f / 60.f);
        AllocationTrace(false);
        allocations += AllocationCount() - before;
        state.PauseTiming();
        inFlight += scene.FindObjectsOfType<ResourceElement>().size();
        state.ResumeTiming();
    }
    AllocationTraceDump();
    state.counters["characters"] = count;
    state.counters["time_per_character"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["pickups_in_flight"] =
        benchmark::Counter(static_cast<double>(inFlight), benchmark::Counter::kAvgIterations);
    state.counters["allocs_per_tick"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["wood_collected"] = inventory.Items().CountOf(configs->inventory().ResourceByName("Wood"));
}
// Two seconds of frames after the warm-up: every tree is still standing at the end.
BENCHMARK(BM_CharactersMining)
    ->ArgNames({"characters", "releases"})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({1000, 0})
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond);

}  // namespace
