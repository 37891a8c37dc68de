// Prints the navigation routes of a fixed level, one line per route, so that two builds of the game
// (native and WebAssembly) can be shown to walk their agents along the same routes.
#include <cstdio>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

int main() {
    Engine::World world(7);
    Engine::Scene& scene = world.CreateScene("Level");
    Engine::Random& rng = world.random();
    // Trees, rocks, turned houses and a fence line: every footprint shape the mesh cuts out.
    for (int i = 0; i < 30; ++i) {
        Engine::GameObject& o = scene.CreateObject("tree");
        o.transform().SetPosition({rng.Range(-28.f, 28.f), 1.f, rng.Range(-28.f, 28.f)});
        o.AddComponent<Engine::SphereCollider>().radius = rng.Range(0.4f, 0.9f);
    }
    for (int i = 0; i < 8; ++i) {
        Engine::GameObject& o = scene.CreateObject("house");
        o.transform().SetPosition({rng.Range(-25.f, 25.f), 1.5f, rng.Range(-25.f, 25.f)});
        o.transform().SetEulerAngles({0, rng.Range(0.f, 90.f), 0});
        o.AddComponent<Engine::BoxCollider>().size = {4, 3, 6};
    }
    for (int i = 0; i < 4; ++i) {
        Engine::GameObject& o = scene.CreateObject("post");
        o.transform().SetPosition({rng.Range(-20.f, 20.f), 1.f, rng.Range(-20.f, 20.f)});
        o.AddComponent<Engine::CapsuleCollider>().radius = 0.5f;
    }
    Engine::GameObject& fence = scene.CreateObject("fence");
    fence.transform().SetPosition({0, 1, 8});
    fence.AddComponent<Engine::BoxCollider>().size = {40, 2, 0.5f};

    Engine::NavMeshBuildSettings settings;
    settings.groundMin = {-30, -30};
    settings.groundMax = {30, 30};
    auto& nav = world.Module<Engine::NavMeshWorld>();
    if (!nav.Build(settings)) {
        std::fprintf(stderr, "nav_paths: the mesh was not built\n");
        return 1;
    }
    std::printf("polygons %d obstacles %d\n", nav.polygonCount(), nav.obstacleCount());
    std::vector<Engine::Vector3> points;
    for (int i = 0; i < 64; ++i) points.push_back({rng.Range(-32.f, 32.f), 0, rng.Range(-32.f, 32.f)});
    Engine::NavPath path;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Engine::Vector3 a = points[i], b = points[(i * 7 + 3) % points.size()];
        if (!nav.CalculatePath(a, b, path)) {
            std::printf("%zu none\n", i);
            continue;
        }
        // Millimetres: the same route, whatever the last bit of a float does.
        std::printf("%zu %s", i, path.status == Engine::NavPath::Status::Complete ? "complete" : "partial");
        for (const Engine::Vector3& c : path.corners) std::printf(" %.3f,%.3f,%.3f", c.x, c.y, c.z);
        std::printf("\n");
    }
    return 0;
}
