#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace {

using Engine::Vector3;

// Seconds per step of the 1,000-collider runs, kept for the 10,000 runs' ratios.
double g_secondsPerStepAt1000[2] = {0, 0};

// One physics step with `n` colliders over a square of side `side`: half of them capsules
// walking about, half sphere triggers. Linear cost shows as a ratio near 10 between 10,000
// and 1,000 colliders.
void RunPhysicsStep(benchmark::State& state, int n, float side, int slot) {
    const float half = side * 0.5f;
    Engine::World world(7);
    Engine::Scene& scene = world.CreateScene("Bench");
    auto& physics = world.Module<Engine::PhysicsWorld>();
    Engine::Random& rng = world.random();
    struct Walker {
        Engine::Transform* transform;
        Vector3 velocity;
    };
    std::vector<Walker> walkers;
    for (int i = 0; i < n; ++i) {
        Engine::GameObject& o = scene.CreateObject("c");
        o.transform().SetPosition({rng.Range(-half, half), 1.f, rng.Range(-half, half)});
        if (i % 2 == 0) {
            auto& capsule = o.AddComponent<Engine::CapsuleCollider>();
            capsule.radius = 0.5f;
            capsule.height = 2.f;
            walkers.push_back({&o.transform(), Vector3{rng.Range(-3.f, 3.f), 0, rng.Range(-3.f, 3.f)}});
        } else {
            auto& sphere = o.AddComponent<Engine::SphereCollider>();
            sphere.radius = 1.f;
            sphere.isTrigger = true;
        }
    }
    auto move = [&] {
        for (Walker& w : walkers) {
            Vector3 p = w.transform->localPosition() + w.velocity * 0.02f;
            if (p.x < -half || p.x > half) w.velocity.x = -w.velocity.x;
            if (p.z < -half || p.z > half) w.velocity.z = -w.velocity.z;
            w.transform->SetLocalPosition(p);
        }
    };
    for (int i = 0; i < 20; ++i) {  // start-ups and the first overlaps, outside the measure
        move();
        world.Tick(0.02f);
    }

    std::size_t allocations = 0, overlaps = 0, steps = 0;
    auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        move();
        std::size_t before = AllocationCount();
        world.Tick(0.02f);  // exactly one fixed step
        allocations += AllocationCount() - before;
        overlaps += physics.triggerOverlapCount();
        ++steps;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    double perStep = steps ? seconds / static_cast<double>(steps) : 0;
    if (n == 1000) g_secondsPerStepAt1000[slot] = perStep;
    if (n == 10000 && g_secondsPerStepAt1000[slot] > 0)
        state.counters["ratio_to_1000"] = perStep / g_secondsPerStepAt1000[slot];
    state.counters["colliders"] = n;
    state.counters["overlaps"] =
        benchmark::Counter(static_cast<double>(overlaps), benchmark::Counter::kAvgIterations);
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.SetComplexityN(n);
}
// The fixed 200 x 200 area: ten times the colliders also means about ninety times the
// overlaps, each reported every step, so this ratio sits above 10.
void BM_PhysicsStep(benchmark::State& state) {
    RunPhysicsStep(state, static_cast<int>(state.range(0)), 200.f, 0);
}
BENCHMARK(BM_PhysicsStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

// The same crowd density at both sizes (the area grows with the count): the broadphase's own cost.
void BM_PhysicsStepSameDensity(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    RunPhysicsStep(state, n, 200.f * std::sqrt(static_cast<float>(n) / 1000.f), 1);
}
BENCHMARK(BM_PhysicsStepSameDensity)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace
