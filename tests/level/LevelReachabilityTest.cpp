#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "characters/PlayerController.h"
#include "data/PlayerDataController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/SqlitePrefs.h"
#include "game/Building.h"
#include "game/ISceneController.h"
#include "support/LevelScenario.h"
#include "support/ScratchDir.h"
#include "world/BuildingStateDataController.h"
#include "world/BuildingView.h"
#include "world/ClassBuilding.h"
#include "world/ResourcePropsElement.h"

namespace {

using Game::Scripts::InteractiveObjects::Building;
using Game::Scripts::InteractiveObjects::BuildingStateDataController;
using Game::Scripts::InteractiveObjects::BuildingView;
using Game::Scripts::InteractiveObjects::ClassBuilding;
using Game::Scripts::InteractiveObjects::ResourcePropsElement;

// Each area is 32 m deep, the first centred on z = 0; area k opens with the k-th zone gate.
constexpr int kAreas = 6;
int AreaOf(Engine::Vector3 p) { return static_cast<int>(std::floor((p.z + 16.f) / 32.f)); }
bool IsZone(Building b) { return b >= Building::ZoneStone && b <= Building::ZoneNetherite; }
int ZoneIndex(Building b) { return static_cast<int>(b) - static_cast<int>(Building::ZoneStone); }

// The player's reach: its mining volume ends 1.6 m ahead of it, and a prop is some 0.7 m across.
constexpr float kMiningReach = 1.9f;
// How far into a trigger volume the player's body must come (its radius) for the volume to see it.
constexpr float kBodyRadius = 0.35f;

// A shipped level as a player finds it after opening the first `open` zone gates and building every
// site behind them (with all five open, the last area's sites too once `open` is 6): what can be
// walked to from the start, on the navigation mesh the level makes of its fences, hedges, props and
// finished buildings. The mesh's agents are wider than the player, so what they reach the player does.
class LevelReachabilityTest : public ::testing::TestWithParam<int> {
protected:
    Engine::LogCapture quiet;  // every load's lines
    ScratchDir scratch{"blockstead-reach"};
    GameTest::LevelScenario game;
    App::GameApp& app = game.app;
    struct Site {
        Building kind;
        int area;
    };
    std::vector<Site> sites;

    void SetUp() override {
        GameTest::WriteSave(scratch.path(), [](Engine::Prefs& prefs) {
            prefs.SetInt(Game::Infrastructure::PlayerDataController::kLevelKey, GetParam());
            prefs.SetInt("TutorialState", 10);
        });
        game.Start(GameTest::LevelScenario::Options(scratch.path()));
        game.FindPlayer();
        for (BuildingStateDataController* site : Level().FindObjectsOfType<BuildingStateDataController>(true))
            sites.push_back({site->typeOfBuilding, AreaOf(site->transform().position())});
    }

    Engine::Scene& Level() { return game.Level(); }
    Game::Scripts::Character::PlayerController* Player() {
        return Level().FindObjectOfType<Game::Scripts::Character::PlayerController>();
    }

    // Saves the completions of that state and plays the level again from them.
    void Open(int open) {
        for (const Site& s : sites) {
            const bool built = IsZone(s.kind) ? ZoneIndex(s.kind) < open : s.area < open || open >= kAreas;
            app.prefs().SetInt(std::to_string(GetParam()) + std::string(BuildingName(s.kind)), built ? 1 : 0);
        }
        game.Main().Resolve<Game::Infrastructure::ISceneController>()->Restart();
        // The old level goes, the new one loads, its sites restore and the mesh is made again.
        game.Frames(30);
    }

    // Where a walk from the start toward `to` ends.
    Engine::Vector3 WalkEnd(Engine::Vector3 to) {
        auto& nav = app.world().Module<Engine::NavMeshWorld>();
        Engine::Vector3 from;
        EXPECT_TRUE(nav.SamplePosition(Player()->transform().position(), 1.f, from));
        Engine::NavPath path;
        if (!nav.CalculatePath(from, to, path) || path.corners.empty()) return from;
        return path.corners.back();
    }
    static float Flat(Engine::Vector3 a, Engine::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
    // Whether a walk from the start takes the player's body into the volume.
    bool Enters(const Engine::Collider& volume) {
        const Engine::Bounds b = volume.bounds();
        const Engine::Vector3 end = WalkEnd(b.center);
        const Engine::Vector3 lo = b.min(), hi = b.max();
        return end.x > lo.x - kBodyRadius && end.x < hi.x + kBodyRadius && end.z > lo.z - kBodyRadius &&
               end.z < hi.z + kBodyRadius;
    }
};

TEST_P(LevelReachabilityTest, EveryPropSiteShopAndThePortalCanBeWalkedToAsTheZonesOpenInOrder) {
    for (int open = 0; open <= kAreas; ++open) {
        Open(open);
        ASSERT_NE(Player(), nullptr) << "open " << open;
        ASSERT_TRUE(app.world().Module<Engine::NavMeshWorld>().HasMesh());
        const int reachable = std::min(open, kAreas - 1);
        // Props: those of the open areas within a swing, none beyond the first closed hedge.
        int props = 0, behindHedges = 0;
        for (ResourcePropsElement* prop : Level().FindObjectsOfType<ResourcePropsElement>(false)) {
            const Engine::Vector3 at = prop->transform().position();
            const float gap = Flat(WalkEnd(at), at);
            if (AreaOf(at) <= reachable) {
                ++props;
                EXPECT_LE(gap, kMiningReach) << "open " << open << ": " << prop->gameObject().Path();
            } else {
                ++behindHedges;
                EXPECT_GT(gap, kMiningReach) << "open " << open << ": " << prop->gameObject().Path()
                                             << " is reached before its zone opens";
            }
        }
        EXPECT_GT(props, 0) << "open " << open;
        if (open < kAreas - 1) {
            EXPECT_GT(behindHedges, 0) << "open " << open << ": the closed areas hold props";
        }
        // Sites still to build in the open areas: the player can stand in each.
        for (BuildingView* view : Level().FindObjectsOfType<BuildingView>(false)) {
            if (view->isDone || AreaOf(view->transform().position()) > reachable) continue;
            auto* volume = view->GetComponent<Engine::Collider>();
            ASSERT_NE(volume, nullptr) << view->gameObject().Path();
            EXPECT_TRUE(Enters(*volume)) << "open " << open << ": site " << view->gameObject().Path();
        }
        // What finished buildings offer (shops, the forge, the portal, healing, the helpers): the player
        // can step onto each.
        for (ClassBuilding* service : Level().FindObjectsOfType<ClassBuilding>(false)) {
            if (AreaOf(service->transform().position()) > reachable) continue;
            auto* volume = service->GetComponent<Engine::Collider>();
            ASSERT_NE(volume, nullptr) << service->gameObject().Path();
            EXPECT_TRUE(Enters(*volume)) << "open " << open << ": " << service->gameObject().Path();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelReachabilityTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "level" + std::to_string(info.param + 1);
                         });

}  // namespace
