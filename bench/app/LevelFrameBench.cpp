#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "app/GameApp.h"
#include "app/HeadlessInput.h"
#include "characters/CharacterController.h"
#include "characters/DamageDetector.h"
#include "characters/PlayerController.h"
#include "characters/ToolController.h"
#include "data/ConfigSet.h"
#include "data/InventoryConfig.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/di/Container.h"
#include "engine/prefs/SqlitePrefs.h"
#include "game/Building.h"
#include "enemies/IEnemySpawner.h"
#include "engine/physics/Collider.h"
#include "helpers/BuildingHelpersController.h"
#include "helpers/HelperController.h"
#include "helpers/HelpersData.h"
#include "level/LevelSceneInstaller.h"
#include "world/BuildingZone.h"
#include "world/ResourceElement.h"
#include "world/ResourcePropsElement.h"

// One frame of the real first level as a player late in it sees it: the game's own bootstrap over a
// scratch save in which every site is complete (so every zone is open and its zombies are out), ten
// hired helpers mining, and the player swinging at a tree so pickups are in flight. Frames of 1/60 s,
// nothing drawn; the time and the allocations of one frame.
namespace {

using Game::Scripts::InteractiveObjects::Building;
namespace fs = std::filesystem;

constexpr float kFrame = 1.f / 60.f;
constexpr const char* kPlayButton = "Menu Canvas/UIMenuScreen/Safe Area/Start";

struct Level {
    fs::path dir = fs::temp_directory_path() / ("blockstead-levelframe-" + std::to_string(::getpid()));
    App::GameApp app;
    Engine::Scene* level = nullptr;

    explicit Level(bool admin) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        App::AppOptions options;
        options.headless = true;
        options.dataDir = dir;
        options.seed = 1;
        options.admin = admin;
        std::string error;
        if (!app.Start(options, error)) throw std::runtime_error(error);
        // Every site of the first level already paid for, the portal left shut so the level stays,
        // and ten helpers hired (half on wood, half on stone): the level brings them all back.
        for (int b = 0; b < Game::Scripts::InteractiveObjects::kBuildingCount; ++b) {
            if (static_cast<Building>(b) == Building::Portal) continue;
            app.prefs().SetInt(
                "0" + std::string(Game::Scripts::InteractiveObjects::BuildingName(static_cast<Building>(b))), 1);
        }
        Game::Scripts::InteractiveObjects::HelpersData hired;
        for (int i = 0; i < 10; ++i) hired.helpers.push_back(i % 2 ? "Rock" : "Wood");
        app.prefs().SetString(
            std::string(Game::Scripts::InteractiveObjects::BuildingHelpersController::HelpersDataKey) + "0",
            hired.ToJson());
        app.CommitSaves();
        // The menu covers the game at every start: play is tapped as a finger would, once it shows.
        App::HeadlessInput finger(app);
        Engine::Vector2 play;
        bool menu = false;
        for (int i = 0; i < 120 && !level; ++i) {
            if (!app.Tick(kFrame)) throw std::runtime_error(app.LoadError());
            std::string unseen;
            if (!menu && finger.ScreenPointOf(kPlayButton, play, unseen)) {
                menu = true;
                finger.Pointer(App::ScriptInput::Phase::Down, play);
                app.Tick(kFrame);
                finger.Pointer(App::ScriptInput::Phase::Up, play);
            }
            level = app.world().GetSceneByName("level1");
        }
        if (!level) throw std::runtime_error("the first level did not load");
        app.Tick(kFrame);
        PopulateZones();
        Arm();
    }
    ~Level() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Open zones fill themselves through the level's enemy spawner; a level whose zones are not
    // authored yet gets the same from the bench, ten to every area past the first.
    void PopulateZones() {
        if (!level->FindObjectsOfType<Game::Scripts::InteractiveObjects::BuildingZone>(true).empty()) return;
        auto* spawner = level->container()->Resolve<Game::Scripts::InteractiveObjects::IEnemySpawner>();
        if (!spawner) throw std::runtime_error("no enemy spawner");
        for (const char* area : {"Area Stone", "Area Iron", "Area Gold", "Area Diamond", "Area Netherite"}) {
            Engine::GameObject* ground = level->Find(std::string("World/") + area + "/Ground");
            auto* bounds = ground ? ground->GetComponent<Engine::Collider>() : nullptr;
            if (!bounds) throw std::runtime_error(std::string("no ground in ") + area);
            spawner->Spawn(bounds, 10, Game::Scripts::Character::CharacterData{10, 0, 10, 0, 0});
        }
    }

    // The player stands beside the nearest tree with a heavy axe, so every swing releases pickups.
    void Arm() {
        Engine::GameObject& player = PlayerObject();
        auto* hand = player.GetComponentInChildren<Game::Scripts::Craft::ToolController>();
        if (!hand) throw std::runtime_error("the player has no hand");
        static Game::Scripts::Craft::Tool axe;
        axe = *app.configs().inventory().tools.front();
        axe.damage = kHit;
        Game::Scripts::InteractiveObjects::ResourcePropsElement* nearest = nullptr;
        float best = 1e30f;
        for (auto* prop : level->FindObjectsOfType<Game::Scripts::InteractiveObjects::ResourcePropsElement>()) {
            if (prop->effectiveType != axe.toolType) continue;
            const float d = (prop->transform().position() - player.transform().position()).sqrMagnitude();
            if (d < best) best = d, nearest = prop;
        }
        if (!nearest) throw std::runtime_error("no tree to mine");
        tree = nearest;
        Regrow();
        // In front of the tree, facing it: the hand's reach is ahead of the player.
        auto* reach = player.GetComponentInChildren<DamageDetector>();
        if (!reach) throw std::runtime_error("the player has no reach");
        Engine::Vector3 ahead = reach->transform().position() - player.transform().position();
        ahead.y = 0;
        ahead = ahead.sqrMagnitude() > 1e-6f ? ahead.normalized() : Engine::Vector3{0, 0, 1};
        player.transform().SetPosition(nearest->transform().position() - ahead * 1.8f);
        hand->SetTool(&axe, 1);
    }

    // Every swing takes a tenth of the tree and releases one pickup; the bench tops the tree up
    // between frames so it never falls.
    static constexpr float kHit = 1e8f;
    Game::Scripts::InteractiveObjects::ResourcePropsElement* tree = nullptr;
    void Regrow() {
        if (tree->HP > 3 * kHit) return;
        tree->startHp = tree->HP = 10 * kHit;
        tree->numberOfResources = Game::Scripts::InteractiveObjects::ResourcePropsElement::StartNumberOfResources;
    }

    Engine::GameObject& PlayerObject() {
        auto players = level->FindObjectsOfType<Game::Scripts::Character::PlayerController>();
        if (players.empty()) throw std::runtime_error("no player");
        return players.front()->gameObject();
    }

    template <class T>
    std::size_t Count() {
        return level->FindObjectsOfType<T>().size();
    }
};

void BM_LevelFrame(benchmark::State& state) {
    Engine::LogCapture quiet;
    Level level(state.range(0) != 0);
    // Zombies out, helpers at their props, the first pickups flying.
    for (int i = 0; i < 600; ++i) {
        level.app.Tick(kFrame);
        level.Regrow();
    }

    std::size_t allocations = 0;
    double pickups = 0;
    int frame = 0, samples = 0;
    for (auto _ : state) {
        const std::size_t before = AllocationCount();
        // Every measured frame's allocations, by call stack, when BLOCKSTEAD_ALLOC_TRACE asks for them.
        AllocationTrace(true);
        level.app.Tick(kFrame);
        AllocationTrace(false);
        allocations += AllocationCount() - before;
        // Looked at now and then: walking the level for them costs more than the frame.
        state.PauseTiming();
        if (++frame % 15 == 0) {
            pickups += static_cast<double>(level.Count<Game::Scripts::InteractiveObjects::ResourceElement>());
            ++samples;
        }
        level.Regrow();
        state.ResumeTiming();
    }
    AllocationTraceDump();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["pickups_in_flight"] = samples ? pickups / samples : 0;
    state.counters["characters"] =
        static_cast<double>(level.Count<Game::Scripts::Character::CharacterController>());
    state.counters["helpers"] = static_cast<double>(level.Count<Game::Scripts::Character::HelperController>());
}
// Ten seconds of frames after the warm-up; with the admin build switch (coins and resources keep
// coming, so the inventory saves) and without.
BENCHMARK(BM_LevelFrame)->ArgName("admin")->Arg(0)->Arg(1)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

