#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

// A crowd of rigs shaped like a zombie's: a root that moves and turns every frame, a view with a
// bone tree under it (a hand holding a tool four levels down), a hit box beside the bones and a
// sensor under the root. Each frame every root moves, then the physics' kind of read follows (the
// change stamps and world shapes of the hit box and the sensor), and with `bones:1` also a drawn
// frame's kind (every bone's world position and rotation).
namespace {

struct Rig {
    Engine::Transform* root = nullptr;
    Engine::Transform* hitBox = nullptr;
    Engine::Transform* sensor = nullptr;
    std::vector<Engine::Transform*> bones;
};

Engine::Transform& Child(Engine::Scene& scene, Engine::Transform& parent, Engine::Vector3 at, float yaw) {
    Engine::Transform& t = scene.CreateObject("part", &parent).transform();
    t.SetLocalPosition(at);
    t.SetLocalEulerAngles({0, yaw, 5});
    return t;
}

Rig MakeRig(Engine::Scene& scene, int index) {
    Rig rig;
    rig.root = &scene.CreateObject("rig").transform();
    rig.root->SetPosition({static_cast<float>(index % 100), 0, static_cast<float>(index / 100)});
    Engine::Transform& view = Child(scene, *rig.root, {0, 0, 0}, 0);
    view.SetLocalScale({1.1f, 1.1f, 1.1f});
    Engine::Transform& body = Child(scene, view, {0, 1, 0}, 3);
    Engine::Transform& armR = Child(scene, body, {0.4f, 0.5f, 0}, -10);
    Engine::Transform& hand = Child(scene, armR, {0, -0.5f, 0}, 20);
    rig.bones = {&body, &Child(scene, body, {0, 0.6f, 0}, 0), &Child(scene, body, {-0.4f, 0.5f, 0}, 10),
                 &armR, &hand, &Child(scene, hand, {0, -0.1f, 0.2f}, 90), &Child(scene, view, {-0.2f, 0.5f, 0}, 0),
                 &Child(scene, view, {0.2f, 0.5f, 0}, 0)};
    rig.hitBox = &Child(scene, view, {0, 0.9f, 0}, 0);
    rig.sensor = &Child(scene, *rig.root, {0, 0, 0}, 0);
    return rig;
}

void BM_RigsMoveAndRead(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool readBones = state.range(1) != 0;
    Engine::World world(1);
    Engine::Scene& scene = world.CreateScene("Bench");
    std::vector<Rig> rigs;
    rigs.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) rigs.push_back(MakeRig(scene, i));

    float angle = 0;
    float sink = 0;
    std::uint32_t stamps = 0;
    for (auto _ : state) {
        angle += 0.01f;
        const Engine::Vector3 step{std::cos(angle) * 0.05f, 0, std::sin(angle) * 0.05f};
        for (Rig& rig : rigs) {
            rig.root->SetPosition(rig.root->position() + step);
            rig.root->SetRotation(Engine::Quaternion::Euler({0, angle * 57.f, 0}));
        }
        for (const Rig& rig : rigs) {
            stamps += rig.hitBox->ChangeStamp() + rig.sensor->ChangeStamp();
            sink += rig.hitBox->TransformPoint({0, 0.2f, 0}).x + rig.hitBox->rotation().w +
                    rig.hitBox->lossyScale().y + rig.sensor->TransformPoint({0, 0.5f, 0}).z;
            if (readBones)
                for (const Engine::Transform* bone : rig.bones) sink += bone->position().y + bone->rotation().x;
        }
    }
    benchmark::DoNotOptimize(sink);
    benchmark::DoNotOptimize(stamps);
    state.counters["ns_per_rig"] = benchmark::Counter(static_cast<double>(state.iterations()) * count * 1e-9,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RigsMoveAndRead)->ArgsProduct({{1000}, {0, 1}})->ArgNames({"rigs", "bones"})->Iterations(1000);

}  // namespace
