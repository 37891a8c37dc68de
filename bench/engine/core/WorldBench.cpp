#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

class Idle : public Engine::Component {};

// One frame of a world holding 10,000 components that do nothing: the floor cost of the loop.
void BM_TickWithIdleComponents(benchmark::State& state) {
    Engine::World world(1);
    Engine::Scene& scene = world.CreateScene("Bench");
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) scene.CreateObject("idle").AddComponent<Idle>();
    world.Tick(1.f / 60.f);  // start-ups happen once, outside the measured ticks
    world.Tick(1.f / 60.f);

    std::size_t allocations = 0;
    for (auto _ : state) {
        std::size_t before = AllocationCount();
        world.Tick(1.f / 60.f);
        allocations += AllocationCount() - before;
    }
    state.counters["allocs_per_tick"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["components"] = count;
}
BENCHMARK(BM_TickWithIdleComponents)->Arg(10000);

}  // namespace
