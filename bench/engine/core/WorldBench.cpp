#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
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
BENCHMARK(BM_TickWithIdleComponents)->Arg(1000)->Arg(10000);

}  // namespace

namespace {

// A component with a long routine, a repeating call and a tween running on it, as a zombie or a
// pickup has.
class Busy : public Engine::Component {
public:
    float value = 0;
    void Start() override {
        StartRoutine(Wait());
        InvokeRepeating(1.f, 1.f, [] {});
        world().Tweens().To<float>(this, [this] { return value; }, [this](float v) { value = v; }, 1.f, 1e6f);
    }
    Engine::Routine Wait() { co_await Engine::WaitForSeconds{1e6f}; }
};

// A frame in which a hundred of `count` busy objects die and a hundred new ones come: teardown
// stops only the dying ones' routines, calls and tweens, so the frame costs the same at any count.
void BM_TickWithDeaths(benchmark::State& state) {
    Engine::World world(1);
    Engine::Scene& scene = world.CreateScene("Bench");
    const int count = static_cast<int>(state.range(0));
    std::vector<Engine::GameObject*> objects;
    for (int i = 0; i < count; ++i) {
        Engine::GameObject& o = scene.CreateObject("busy");
        o.AddComponent<Busy>();
        objects.push_back(&o);
    }
    world.Tick(1.f / 60.f);
    std::size_t next = 0;
    for (auto _ : state) {
        for (int k = 0; k < 100; ++k) {
            Engine::GameObject*& slot = objects[next++ % objects.size()];
            world.Destroy(*slot);
            Engine::GameObject& o = scene.CreateObject("busy");
            o.AddComponent<Busy>();
            slot = &o;
        }
        world.Tick(1.f / 60.f);
    }
    state.counters["objects"] = count;
}
BENCHMARK(BM_TickWithDeaths)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
