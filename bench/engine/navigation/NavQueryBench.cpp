/*
 * Times building, rebuilding and querying the navigation mesh of one obstacle-filled level. Each
 * benchmark makes its own World, fills it through FillLevel and passes LevelSettings to Build; the
 * rebuild and the route search need that first build before their loops. Setup that would distort
 * a build or rebuild figure runs with the timer paused.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"

namespace {

// A level-sized ground (60 x 60) with trees and buildings on it.
void FillLevel(Engine::World& world) {
    Engine::Scene& scene = world.CreateScene("Level");
    Engine::Random& rng = world.random();
    for (int i = 0; i < 40; ++i) {
        Engine::GameObject& o = scene.CreateObject("tree");
        o.transform().SetPosition({rng.Range(-28.f, 28.f), 1.f, rng.Range(-28.f, 28.f)});
        o.AddComponent<Engine::SphereCollider>().radius = 0.6f;
    }
    for (int i = 0; i < 8; ++i) {
        Engine::GameObject& o = scene.CreateObject("house");
        o.transform().SetPosition({rng.Range(-25.f, 25.f), 1.5f, rng.Range(-25.f, 25.f)});
        // Houses are turned by up to 90 degrees, so most of their sides do not line up with the
        // axes.
        o.transform().SetEulerAngles({0, rng.Range(0.f, 90.f), 0});
        o.AddComponent<Engine::BoxCollider>().size = {4, 3, 6};
    }
}

Engine::NavMeshBuildSettings LevelSettings() {
    Engine::NavMeshBuildSettings s;
    s.groundMin = {-30, -30};
    s.groundMax = {30, 30};
    return s;
}

// A level's first build: the ground rasterized, then the obstacles cut out.
void BM_NavMeshBuild(benchmark::State& state) {
    Engine::World world(3);
    FillLevel(world);
    auto& nav = world.Module<Engine::NavMeshWorld>();
    for (auto _ : state) {
        state.PauseTiming();
        // Clearing is untimed and happens before every pass, so each timed Build starts without
        // the previous pass's mesh.
        nav.Clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(nav.Build(LevelSettings()));
    }
    state.counters["polygons"] = nav.polygonCount();
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

// The rebuild after a site completes: the same ground, one obstacle more or less (moved:1), or every
// obstacle where it was (moved:0), when the mesh is kept.
void BM_NavMeshRebuild(benchmark::State& state) {
    const bool moved = state.range(0) != 0;
    Engine::World world(3);
    FillLevel(world);
    // The name must match the scene FillLevel creates, since the result is dereferenced at once.
    Engine::GameObject& site = world.GetSceneByName("Level")->CreateObject("site");
    site.transform().SetPosition({0, 1.5f, 0});
    auto& house = site.AddComponent<Engine::BoxCollider>();
    house.size = {5, 3, 5};
    auto& nav = world.Module<Engine::NavMeshWorld>();
    nav.Build(LevelSettings());
    bool standing = true;
    for (auto _ : state) {
        state.PauseTiming();
        // The site was standing for the first build, so with moved:1 the first pass removes it,
        // the second puts it back, and so on. With moved:0 it stays enabled throughout. The
        // polygon count reported at the end belongs to whichever state came last.
        if (moved) standing = !standing;
        house.SetEnabled(standing);
        state.ResumeTiming();
        benchmark::DoNotOptimize(nav.Rebuild());
    }
    state.counters["polygons"] = nav.polygonCount();
}
BENCHMARK(BM_NavMeshRebuild)->ArgName("moved")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One route between two random points across the level, as an agent plans it.
void BM_NavPathQuery(benchmark::State& state) {
    Engine::World world(3);
    FillLevel(world);
    auto& nav = world.Module<Engine::NavMeshWorld>();
    if (!nav.Build(LevelSettings())) {
        state.SkipWithError("build failed");
        return;
    }
    Engine::Random& rng = world.random();
    std::vector<Engine::Vector3> points;
    // Points are drawn without regard to obstacles, so some routes may fail; the found counter
    // shows the share that succeeded.
    for (int i = 0; i < 256; ++i) points.push_back({rng.Range(-29.f, 29.f), 0, rng.Range(-29.f, 29.f)});
    Engine::NavPath path;
    std::size_t i = 0, corners = 0, found = 0;
    for (auto _ : state) {
        const Engine::Vector3& a = points[i % points.size()];
        // Pairs each start with a scattered end: pass 0 goes from point 0 to 3, pass 1 from 1 to
        // 10. With 256 points an index is never paired with itself, and the sequence repeats after
        // 256 passes.
        const Engine::Vector3& b = points[(i * 7 + 3) % points.size()];
        if (nav.CalculatePath(a, b, path)) {
            ++found;
            // Summed over found routes but averaged over all passes: if 3 of 4 passes find 4
            // corners each, found is 0.75 and corners 3, so corners divided by found gives the
            // length of a route.
            corners += path.corners.size();
        }
        ++i;
    }
    state.counters["found"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
    state.counters["corners"] =
        benchmark::Counter(static_cast<double>(corners), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NavPathQuery)->Unit(benchmark::kMicrosecond);

}  // namespace
