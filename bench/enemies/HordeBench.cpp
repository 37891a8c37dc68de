#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "characters/CharacterController.h"
#include "characters/PlayerController.h"
#include "data/ConfigLoader.h"
#include "data/PlayerDataController.h"
#include "enemies/TargetDetector.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/graphics/GraphicsRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/MemoryPrefs.h"
#include "enemies/EnemySpawner.h"
#include "game/LevelEvents.h"

// The horde: N zombies from the game's own template on a 300 m ground box, uniformly placed in
// [-100, 100]², and a player walking a circle of radius 30 at 5 m/s. Frames of 1/60 s, physics at
// 50 Hz, frames 60 to 600 measured, nothing drawn. The same scene as the peer engine's project.
namespace {

using Game::Scripts::Character::CharacterController;
using Game::Scripts::Character::CharacterData;
using Game::Scripts::Character::TargetDetector;

constexpr float kFrame = 1.f / 60.f;
constexpr int kWarmupFrames = 60;
constexpr int kMeasuredFrames = 540;
constexpr float kHalfField = 100.f;
constexpr float kCircle = 30.f;
constexpr float kWalk = 5.f;
// Nobody falls: the swings land and hurt, but the peer's scene keeps all its zombies and its player
// on the circle, so this one does too.
constexpr float kEndlessHp = 1e9f;
// A layer no zombie or player uses; the movers still stand on it.
constexpr int kGroundLayer = 1;

// Places the player on its circle every physics step, as the peer's player does.
class CircleWalk final : public Engine::Component {
public:
    float angle = 0;
    void FixedUpdate() override {
        angle += kWalk / kCircle * world().fixedDeltaTime();
        transform().SetPosition({std::cos(angle) * kCircle, 0, std::sin(angle) * kCircle});
    }
};

// Counts the detection volumes the player walks into.
class EntryCounter final : public Engine::Component {
public:
    long entries = 0;
    void OnTriggerEnter(Engine::Collider& other) override {
        if (other.GetComponent<TargetDetector>()) ++entries;
    }
};

struct Horde {
    Engine::MemoryPrefs prefs;
    Harrowmede::Infrastructure::LevelEvents events;
    std::unique_ptr<Game::Configs::ConfigSet> configs;
    std::unique_ptr<Game::Infrastructure::PlayerDataController> data;
    Engine::World world{12345};
    EntryCounter* counter = nullptr;
    Engine::GameObject* player = nullptr;
    std::vector<CharacterController*> zombies;
    CharacterController::Factory* factory = nullptr;

    explicit Horde(int n) {
        Engine::Assets& assets = world.Module<Engine::Assets>();
        assets.SetRoot(BLOCKSTEAD_ASSETS_DIR);
        std::string error;
        configs = Game::Configs::ConfigLoader::Load(assets, error);
        if (!configs) throw std::runtime_error(error);
        configs->RegisterRecordNames();
        data = std::make_unique<Game::Infrastructure::PlayerDataController>(prefs, configs->inventory());

        Engine::Container& project = world.ProjectContainer();
        project.BindInstance(events);
        project.BindInstance<const Game::Configs::BalanceConfig>(configs->balance());
        project.BindInstance<Game::Infrastructure::IPlayerDataController>(*data);
        Engine::Scene& scene = world.CreateScene("Horde");
        world.SetActiveScene(scene);
        // Nothing is drawn: poses and trails are not brought up to date either.
        Engine::GraphicsRegistry::Of(world).SetVisualsEnabled(false);

        auto& physics = world.Module<Engine::PhysicsWorld>();
        physics.SetGroundEnabled(false);
        Engine::GameObject& ground = world.CreateObject("Ground");
        // As in the peer's scene, the ground is world, not player: the detection sphere sees only
        // the player (on the default layer), so the ground goes on a layer of its own.
        ground.SetLayer(kGroundLayer);
        ground.transform().SetPosition({0, -1, 0});
        auto& box = ground.AddComponent<Engine::BoxCollider>();
        box.size = {300, 2, 300};

        player = Engine::Instantiate(world, assets.PrefabByName("Character"),
                                                         {kCircle, 0, 0}, Engine::Quaternion::identity());
        if (!player) throw std::runtime_error("no player template");
        auto& glue = player->AddComponent<Game::Scripts::Character::PlayerController>();
        Engine::ContainerFor(*player)->Inject(glue);
        player->AddComponent<CircleWalk>();
        counter = &player->AddComponent<EntryCounter>();

        factory = &Engine::BindTemplateFactory<CharacterController>(project, scene, assets.PrefabByName("Zombie"));
        Engine::Random placement(12345);
        zombies.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            CharacterController* z = factory->Create();
            if (!z) throw std::runtime_error("no zombie template");
            z->SetupCustomData(CharacterData{kEndlessHp, 0, kEndlessHp, 0, i % 3});
            z->transform().SetPosition(
                {placement.Range(-kHalfField, kHalfField), 0, placement.Range(-kHalfField, kHalfField)});
            zombies.push_back(z);
        }
        // The player's own start-up gives it its default health; endless health replaces it after.
        world.Tick(kFrame);
        player->GetComponent<CharacterController>()->SetupCustomData(
            CharacterData{kEndlessHp, 0, kEndlessHp, 0, 0});
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Tick(kFrame);
    }
};

void BM_Horde(benchmark::State& state) {
    Engine::LogCapture quiet;
    const int n = static_cast<int>(state.range(0));
    Horde horde(n);
    horde.Frames(kWarmupFrames - 1);  // the set-up played the first
    const std::size_t allocationsBefore = AllocationCount();
    // The measured frames' allocations, by call stack, when BLOCKSTEAD_ALLOC_TRACE asks for them.
    AllocationTrace(true);
    for (auto _ : state) horde.world.Tick(kFrame);
    AllocationTrace(false);
    AllocationTraceDump();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(AllocationCount() - allocationsBefore) / frames;
    state.counters["entries"] = static_cast<double>(horde.counter->entries);
    state.counters["ms_per_frame"] =
        benchmark::Counter(frames * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Horde)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A zone's zombies dying one a frame, each replaced at once by the level's spawner, as the player
// clearing a zone sees it: the death, the coins it drops and the replacement's copy and start-up.
// Reports the allocations per replacement, from the death to the end of the frame.
void BM_ZombieSpawn(benchmark::State& state) {
    Engine::LogCapture quiet;
    Horde horde(0);
    Engine::GameObject& zone = horde.world.CreateObject("Zone");
    auto& bounds = zone.AddComponent<Engine::BoxCollider>();
    bounds.size = {30, 2, 30};
    bounds.isTrigger = true;
    Game::Scripts::InteractiveObjects::EnemySpawner spawner(*horde.factory);
    spawner.Inject(horde.world.ProjectContainer());
    spawner.Spawn(&bounds, static_cast<std::int32_t>(state.range(0)), CharacterData{10, 0, 10, 0, 0});
    // Long enough for the first round of replacements' one-off start-ups to be behind.
    std::size_t next = 0;
    auto killOne = [&] {
        const auto& living = spawner.enemies();
        CharacterController* victim = living[next++ % living.size()].Get();
        if (victim) victim->GetDamage(1e6f, Game::Scripts::Craft::ToolType::Sword, nullptr);
        horde.world.Tick(kFrame);
    };
    for (int i = 0; i < kWarmupFrames; ++i) horde.world.Tick(kFrame);
    for (std::int64_t i = 0; i < state.range(0); ++i) killOne();
    const std::size_t allocationsBefore = AllocationCount();
    AllocationTrace(true);
    for (auto _ : state) killOne();
    AllocationTrace(false);
    AllocationTraceDump();
    state.counters["allocs_per_spawn"] =
        static_cast<double>(AllocationCount() - allocationsBefore) / static_cast<double>(state.iterations());
    state.counters["zombies"] = static_cast<double>(spawner.enemies().size());
}
BENCHMARK(BM_ZombieSpawn)->Arg(100)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The floor: the same arithmetic written by hand over flat arrays, with no engine at all. Wandering
// and chasing every frame; every physics step the moves, the fall onto the ground, zombies pushed
// apart from each other and from the player through a uniform grid, and the player's entries into
// the detection spheres.
class FlatHorde {
public:
    explicit FlatHorde(int n) : n_(static_cast<std::size_t>(n)), random_(12345) {
        for (auto* v : {&x_, &y_, &z_, &cx_, &cz_, &tx_, &tz_, &timer_, &leg_}) v->assign(n_, 0.f);
        inside_.assign(n_, 0);
        next_.assign(n_, -1);
        for (std::size_t i = 0; i < n_; ++i) {
            x_[i] = random_.Range(-kHalfField, kHalfField);
            z_[i] = random_.Range(-kHalfField, kHalfField);
            NewLeg(i);
        }
        heads_.assign(static_cast<std::size_t>(kCells * kCells), -1);
    }

    void Frame() {
        for (std::size_t i = 0; i < n_; ++i) {
            if (inside_[i]) {
                const float dx = px_ - x_[i], dz = pz_ - z_[i];
                const float l = std::sqrt(dx * dx + dz * dz);
                cx_[i] = l > 1e-5f ? dx * (kChase / l) : 0.f;
                cz_[i] = l > 1e-5f ? dz * (kChase / l) : 0.f;
                continue;
            }
            const float f = std::min(1.f, std::max(0.f, timer_[i] / leg_[i]));
            cx_[i] += (tx_[i] - cx_[i]) * f;
            cz_[i] += (tz_[i] - cz_[i]) * f;
            timer_[i] += kFrame;
            if (timer_[i] >= leg_[i]) NewLeg(i);
        }
        accumulator_ += kFrame;
        while (accumulator_ >= kStep) {
            accumulator_ -= kStep;
            Step();
        }
    }
    long entries() const { return entries_; }

private:
    static constexpr float kStep = 0.02f;
    static constexpr float kSpeed = 0.06f;  // per step at full input, as the template's
    static constexpr float kChase = 0.5f;
    static constexpr float kRadius = 0.35f;
    static constexpr float kSight = 6.f;
    static constexpr float kCell = 1.f;
    static constexpr int kCells = 320;

    void NewLeg(std::size_t i) {
        leg_[i] = random_.Range(1.f, 3.f);
        timer_[i] = 0;
        const Engine::Vector2 t = random_.InsideUnitCircle();
        tx_[i] = t.x;
        tz_[i] = t.y;
    }
    int CellOf(float v) const {
        const int c = static_cast<int>(std::floor(v / kCell)) + kCells / 2;
        return std::min(kCells - 1, std::max(0, c));
    }

    void Step() {
        angle_ += kWalk / kCircle * kStep;
        px_ = std::cos(angle_) * kCircle;
        pz_ = std::sin(angle_) * kCircle;
        std::fill(heads_.begin(), heads_.end(), -1);
        for (std::size_t i = 0; i < n_; ++i) {
            x_[i] += cx_[i] * kSpeed;
            z_[i] += cz_[i] * kSpeed;
            y_[i] = std::max(0.f, y_[i] - 9.81f * kStep);
            const auto cell = static_cast<std::size_t>(CellOf(z_[i]) * kCells + CellOf(x_[i]));
            next_[i] = heads_[cell];
            heads_[cell] = static_cast<int>(i);
        }
        const float touch = 4 * kRadius * kRadius;
        for (std::size_t i = 0; i < n_; ++i) {
            const int gx = CellOf(x_[i]), gz = CellOf(z_[i]);
            for (int zz = std::max(0, gz - 1); zz <= std::min(kCells - 1, gz + 1); ++zz)
                for (int xx = std::max(0, gx - 1); xx <= std::min(kCells - 1, gx + 1); ++xx)
                    for (int j = heads_[static_cast<std::size_t>(zz * kCells + xx)]; j >= 0;
                         j = next_[static_cast<std::size_t>(j)]) {
                        const auto k = static_cast<std::size_t>(j);
                        if (k <= i) continue;
                        const float dx = x_[k] - x_[i], dz = z_[k] - z_[i];
                        const float d2 = dx * dx + dz * dz;
                        if (d2 >= touch || d2 < 1e-12f) continue;
                        const float d = std::sqrt(d2);
                        const float push = (2 * kRadius - d) * 0.5f / d;
                        x_[i] -= dx * push;
                        z_[i] -= dz * push;
                        x_[k] += dx * push;
                        z_[k] += dz * push;
                    }
            // The player is solid too, and the sphere round each zombie sees it.
            const float dx = px_ - x_[i], dz = pz_ - z_[i];
            const float d2 = dx * dx + dz * dz;
            if (d2 < touch && d2 > 1e-12f) {
                const float d = std::sqrt(d2);
                x_[i] -= dx * (2 * kRadius - d) / d;
                z_[i] -= dz * (2 * kRadius - d) / d;
            }
            const bool in = d2 < (kSight + kRadius) * (kSight + kRadius);
            if (in && !inside_[i]) ++entries_;
            inside_[i] = in;
        }
    }

    std::size_t n_;
    Engine::Random random_;
    std::vector<float> x_, y_, z_, cx_, cz_, tx_, tz_, timer_, leg_;
    std::vector<std::uint8_t> inside_;
    std::vector<int> heads_, next_;
    float px_ = kCircle, pz_ = 0, angle_ = 0, accumulator_ = 0;
    long entries_ = 0;
};

void BM_HordeFloor(benchmark::State& state) {
    FlatHorde horde(static_cast<int>(state.range(0)));
    for (int i = 0; i < kWarmupFrames; ++i) horde.Frame();
    for (auto _ : state) horde.Frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["entries"] = static_cast<double>(horde.entries());
    state.counters["ms_per_frame"] =
        benchmark::Counter(frames * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HordeFloor)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
