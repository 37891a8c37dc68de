/*
 * Times walkers crossing the same obstacle-strewn ground under two navigation systems and reports
 * cost, allocations and arrivals under the same counter names. In one half World ticks drive
 * components that pick new targets; the other builds a Detour mesh and crowd by hand and repeats
 * the arrive-and-retarget loop in a lambda. Both take the ground from Ground() and the obstacles
 * from Obstacles(), so a change there reaches both meshes. Each half builds its mesh, places its
 * walkers, runs 120 unmeasured frames, clears the arrivals and only then measures.
 */
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <chrono>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/navigation/RecastConfig.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"

// A crowd of walkers on one level-sized ground (60 x 60, forty trees, eight houses), each walking
// to a random point and on to the next when it gets there: our NavAgent against Detour's crowd on
// a Detour mesh built by Recast from the same ground with the same settings. It settles whether
// the crowd would make helpers cheaper; the game links neither Detour library.
namespace {

constexpr float kFrame = 1.f / 60.f;
// Half the ground's side, so it spans -30 to 30 on both axes. Walkers start and aim 1 unit inside
// that, from -29 to 29.
constexpr float kHalf = 30.f;
constexpr float kSpeed = 3.2f;

double Micros(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - since).count();
}

// Both crowds' mesh: the whole ground, the game's cell and agent sizes.
Engine::NavMeshBuildSettings Ground() {
    Engine::NavMeshBuildSettings s;
    s.groundMin = {-kHalf, -kHalf};
    s.groundMax = {kHalf, kHalf};
    return s;
}

// The centre of a tree or house on the ground plane. Sizes are not stored here: each half writes
// them out for itself, so a new size has to be changed in both.
struct Obstacle {
    bool house;
    float x, z;
};

// The fixed seed gives the same layout on every call, which is what keeps the two meshes
// comparable. Adding or reordering draws moves every obstacle drawn after them.
std::vector<Obstacle> Obstacles() {
    Engine::Random rng(3);
    std::vector<Obstacle> all;
    for (int i = 0; i < 40; ++i) all.push_back({false, rng.Range(-28.f, 28.f), rng.Range(-28.f, 28.f)});
    for (int i = 0; i < 8; ++i) all.push_back({true, rng.Range(-25.f, 25.f), rng.Range(-25.f, 25.f)});
    return all;
}

// --- Ours -------------------------------------------------------------------------------------

class Wanderer : public Engine::Component {
public:
    Engine::Random* rng = nullptr;
    Engine::NavAgent* agent = nullptr;
    std::size_t* arrivals = nullptr;
    void Update() override {
        // A walker with no path falls through as well, so its first frame counts as an arrival and
        // gives it its first destination.
        if (agent->hasPath() && agent->remainingDistance() > 0.05f) return;
        ++*arrivals;
        agent->SetDestination({rng->Range(-kHalf + 1, kHalf - 1), 0, rng->Range(-kHalf + 1, kHalf - 1)});
    }
};

void BM_WalkersNavAgent(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine::World world(3);
    Engine::Scene& scene = world.CreateScene("Level");
    for (const Obstacle& o : Obstacles()) {
        Engine::GameObject& g = scene.CreateObject(o.house ? "house" : "tree");
        g.transform().SetPosition({o.x, o.house ? 1.5f : 1.f, o.z});
        if (o.house)
            g.AddComponent<Engine::BoxCollider>().size = {4, 3, 6};
        else
            g.AddComponent<Engine::SphereCollider>().radius = 0.6f;
    }
    if (!world.Module<Engine::NavMeshWorld>().Build(Ground())) {
        state.SkipWithError("no mesh");
        return;
    }
    // The Detour half uses the same seed but draws in another order: here all the starts come
    // first, there each start is followed by its target. The walkers' routes therefore differ, and
    // only the overall load is alike.
    Engine::Random rng(5);
    std::size_t arrivals = 0;
    for (int i = 0; i < n; ++i) {
        Engine::GameObject& g = scene.CreateObject("walker");
        auto& agent = g.AddComponent<Engine::NavAgent>();
        agent.speed = kSpeed;
        agent.Warp({rng.Range(-kHalf + 1, kHalf - 1), 0, rng.Range(-kHalf + 1, kHalf - 1)});
        auto& w = g.AddComponent<Wanderer>();
        w.rng = &rng;
        w.agent = &agent;
        w.arrivals = &arrivals;
    }
    // Two simulated seconds of warm-up, so that the first path requests and early allocations stay
    // out of the figures. The arrivals are cleared afterwards because those first requests were
    // counted.
    for (int i = 0; i < 120; ++i) world.Tick(kFrame);
    arrivals = 0;
    const std::size_t before = AllocationCount();
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) world.Tick(kFrame);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                            benchmark::Counter::kAvgIterations);
    // Divided by frames and by walkers: 600 frames taking 120,000 us with 200 walkers give 1 us
    // per walker per frame.
    state.counters["us_per_walker"] = Micros(begin) / static_cast<double>(state.iterations()) / n;
    // Walkers reaching their point and setting out again, a check that both crowds really walk.
    state.counters["arrivals_per_s"] = static_cast<double>(arrivals) / (static_cast<double>(state.iterations()) * kFrame);
}
BENCHMARK(BM_WalkersNavAgent)->Arg(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

// --- Detour's crowd -----------------------------------------------------------------------------

struct DetourLevel {
    dtNavMesh* mesh = nullptr;
    dtCrowd* crowd = nullptr;
    // The crowd goes first because it works on the mesh. Both free functions accept null, so a
    // level that was only partly built can be destroyed too.
    ~DetourLevel() {
        dtFreeCrowd(crowd);
        dtFreeNavMesh(mesh);
    }
};

// Recast with the settings NavMeshWorld uses, into a single-tile Detour mesh.
bool BuildDetour(DetourLevel& level) {
    rcContext ctx(false);
    const Engine::NavMeshBuildSettings s = Ground();
    const rcConfig cfg = Engine::RecastConfigFor(s);
    rcHeightfield* solid = rcAllocHeightfield();
    rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    const float verts[] = {-kHalf, 0, -kHalf, kHalf, 0, -kHalf, kHalf, 0, kHalf, -kHalf, 0, kHalf};
    // The winding makes both normals point up: for 0, 2, 1 the edges (60, 0, 60) and (60, 0, 0)
    // have a cross product with y = 3600. Reversed, the triangles would face down and not be
    // marked walkable.
    const int tris[] = {0, 2, 1, 0, 3, 2};
    // Both triangles start as unwalkable; the marking call below raises those whose slope is
    // within the limit.
    unsigned char areas[2] = {0, 0};
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, 4, tris, 2, areas);
    rcRasterizeTriangles(&ctx, verts, 4, tris, areas, 2, *solid, cfg.walkableClimb);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
    rcFreeHeightField(solid);
    for (const Obstacle& o : Obstacles()) {
        if (o.house) {
            // The same 4 x 6 footprint as the BoxCollider in the other half: a house at x = 10
            // blocks 8 to 12. The box starts below the ground so that the floor's spans fall
            // inside it.
            const float lo[3] = {o.x - 2, -1, o.z - 3}, hi[3] = {o.x + 2, 3, o.z + 3};
            rcMarkBoxArea(&ctx, lo, hi, RC_NULL_AREA, *chf);
        } else {
            const float at[3] = {o.x, -1, o.z};
            rcMarkCylinderArea(&ctx, at, 0.6f, 4, RC_NULL_AREA, *chf);
        }
    }
    // Erosion comes after the obstacles are cut, so the agent's radius is kept clear around them
    // as well as along the ground's edge. The distance field must then exist before the regions
    // are grown from it.
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    // Recast leaves the polygon flags at zero, and Detour's default filter accepts only polygons
    // that share a flag bit with it. Without this no polygon could be found or crossed.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = 1;

    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // These three are in world units, so they come from the settings; the fields of the same name
    // in cfg are counted in voxels.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    // The tile data is a packed copy, so the Recast meshes can be freed right after, whether or
    // not it was made.
    const bool made = dtCreateNavMeshData(&p, &data, &size);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
    if (!made) return false;
    level.mesh = dtAllocNavMesh();
    // DT_TILE_FREE_DATA hands the tile data to the mesh, which releases it when it is freed.
    if (dtStatusFailed(level.mesh->init(data, size, DT_TILE_FREE_DATA))) return false;
    level.crowd = dtAllocCrowd();
    // Room for 256 agents, so range(0) must not exceed that. The 0.5 is the largest agent radius
    // and matches params.radius below.
    return level.crowd->init(256, 0.5f, level.mesh);
}

// range(1): 1 with the crowd's steering (avoidance, separation, turn anticipation, path
// optimisation), 0 with none, just following the corridor.
void BM_WalkersDetourCrowd(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool steering = state.range(1) != 0;
    DetourLevel level;
    if (!BuildDetour(level)) {
        state.SkipWithError("no Detour mesh");
        return;
    }
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(level.mesh, 2048);
    // The filter the agents use too, as their zeroed params select filter 0, so picked points lie
    // on polygons they may walk.
    const dtQueryFilter* filter = level.crowd->getFilter(0);
    const float extents[3] = {2, 4, 2};
    Engine::Random rng(5);
    // Snaps a random point to the nearest polygon within 2 units sideways and 4 up or down, and
    // gives back the polygon's reference, which a move request needs along with the position.
    auto randomTarget = [&](float* pos, dtPolyRef& ref) {
        const float want[3] = {rng.Range(-kHalf + 1, kHalf - 1), 0, rng.Range(-kHalf + 1, kHalf - 1)};
        query->findNearestPoly(want, extents, filter, &ref, pos);
    };
    dtCrowdAgentParams params{};
    params.radius = 0.5f;
    params.height = 2.f;
    params.maxAcceleration = 8.f;
    params.maxSpeed = kSpeed;
    params.collisionQueryRange = params.radius * 12.f;
    params.pathOptimizationRange = params.radius * 30.f;
    params.separationWeight = steering ? 2.f : 0.f;
    params.updateFlags = steering
                             ? (DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                                DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION)
                             : 0;
    std::vector<float> targets(static_cast<std::size_t>(n) * 3);
    std::size_t arrivals = 0;
    for (int i = 0; i < n; ++i) {
        float pos[3];
        dtPolyRef ref = 0;
        randomTarget(pos, ref);
        const int idx = level.crowd->addAgent(pos, &params);
        randomTarget(&targets[static_cast<std::size_t>(i) * 3], ref);
        level.crowd->requestMoveTarget(idx, ref, &targets[static_cast<std::size_t>(i) * 3]);
    }
    // One frame: the crowd moves, then each walker near its target gets a new one. Using i as the
    // agent index relies on a fresh crowd handing out slots from 0 upwards and on no agent being
    // removed.
    auto frame = [&] {
        level.crowd->update(kFrame, nullptr);
        for (int i = 0; i < n; ++i) {
            const dtCrowdAgent* a = level.crowd->getAgent(i);
            float* t = &targets[static_cast<std::size_t>(i) * 3];
            const float dx = a->npos[0] - t[0], dz = a->npos[2] - t[2];
            // Squared distance, so a walker arrives within 0.5 units, looser than the 0.05 of
            // remaining path in the other half.
            if (dx * dx + dz * dz > 0.25f) continue;
            dtPolyRef ref = 0;
            randomTarget(t, ref);
            level.crowd->requestMoveTarget(i, ref, t);
            ++arrivals;
        }
    };
    for (int i = 0; i < 120; ++i) frame();
    arrivals = 0;
    const std::size_t before = AllocationCount();
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) frame();
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                            benchmark::Counter::kAvgIterations);
    state.counters["us_per_walker"] = Micros(begin) / static_cast<double>(state.iterations()) / n;
    // Walkers reaching their point and setting out again, a check that both crowds really walk.
    state.counters["arrivals_per_s"] = static_cast<double>(arrivals) / (static_cast<double>(state.iterations()) * kFrame);
    dtFreeNavMeshQuery(query);
}
BENCHMARK(BM_WalkersDetourCrowd)
    ->Args({200, 1})
    ->Args({200, 0})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
