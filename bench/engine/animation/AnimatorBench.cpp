#include <benchmark/benchmark.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

// The animators of a crowd: range(0) characters with the zombie template's own controller, each
// frame written to as the game's characters write to theirs (the swing layer off and "Attack"
// false every frame, "Speed" 1 while running, 0 while standing), then advanced by the world.
namespace {

const int kSpeed = Engine::Animator::StringToHash("Speed");
const int kAttack = Engine::Animator::StringToHash("Attack");

// What the movement and mining states do to a character's animator every frame.
class AnimatorDriver final : public Engine::Component {
public:
    Engine::Animator* animator = nullptr;
    bool running = true;
    int frame = 0;
    void Update() override {
        animator->SetLayerWeight(1, 0.f);
        animator->SetBool(kAttack, false);
        // Every tenth character swings for a second out of every four.
        if (swinging()) {
            animator->SetLayerWeight(1, 1.f);
            animator->SetBool(kAttack, true);
        }
        animator->SetFloat(kSpeed, running ? 1.f : 0.f);
        ++frame;
    }
    bool swinging() const { return swinger && frame % 240 < 60; }
    bool swinger = false;
};

nlohmann::ordered_json ZombieController() {
    std::ifstream in(std::string(BLOCKSTEAD_ASSETS_DIR) + "/prefabs/Zombie.json");
    const auto prefab = nlohmann::ordered_json::parse(in);
    for (const auto& component : prefab.at("components"))
        if (component.value("type", "") == "Animator") return component.at("controller");
    throw std::runtime_error("the zombie template has no animator");
}

void BM_AnimatorCrowd(benchmark::State& state) {
    Engine::LogCapture quiet;
    const int n = static_cast<int>(state.range(0));
    Engine::World world{1};
    Engine::Scene& scene = world.CreateScene("Crowd");
    world.SetActiveScene(scene);
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    fields["controller"] = ZombieController();
    for (int i = 0; i < n; ++i) {
        Engine::GameObject& o = scene.CreateObject("Character");
        auto& animator = o.AddComponent<Engine::Animator>();
        std::string error;
        if (!Engine::ReadFields(animator, fields, "bench", error)) throw std::runtime_error(error);
        animator.Rebind();
        auto& driver = o.AddComponent<AnimatorDriver>();
        driver.animator = &animator;
        driver.running = i % 4 != 0;  // a quarter stand
        driver.swinger = i % 10 == 0;
    }
    constexpr float kFrame = 1.f / 60.f;
    for (int i = 0; i < 60; ++i) world.Tick(kFrame);
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = AllocationCount();
        world.Tick(kFrame);
        allocations += AllocationCount() - before;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AnimatorCrowd)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
