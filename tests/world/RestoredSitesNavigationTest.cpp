#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "characters/PlayerController.h"
#include "data/CraftResource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Screen.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/SqlitePrefs.h"
#include "support/ScratchDir.h"
#include "world/ResourcePropsElement.h"

namespace {

using Game::Scripts::Character::PlayerController;
using Game::Scripts::InteractiveObjects::ResourcePropsElement;

// The stone area's gate paid for in an earlier session: after the restart the walkable mesh must
// reach the rocks behind it, or every walker that plans a path (zombies, helpers) finds them shut in.
TEST(RestoredSitesNavigationTest, AnAreaOpenedBeforeARestartIsOnTheWalkableMeshAtOnce) {
    ScratchDir scratch{"blockstead-restored-nav"};
    {
        auto prefs = Engine::SqlitePrefs::Open(Engine::PrefsFile(scratch.path()));
        prefs->SetInt("0ZoneStone", 1);
        prefs->SetInt("TutorialState", 10);
        prefs->Commit();
    }
    App::GameApp app;
    App::AppOptions options;
    options.headless = true;
    options.dataDir = scratch.path();
    std::string error;
    Engine::LogCapture quiet;
    ASSERT_TRUE(app.Start(options, error)) << error;
    Engine::Screen::Of(app.world()).SetSize(options.width, options.height);
    ASSERT_TRUE(app.Settle());
    PlayerController* player = nullptr;
    for (int i = 0; i < 10 && !player; ++i) {
        ASSERT_TRUE(app.Tick(1.f / 60.f));
        if (Engine::Scene* level = app.world().activeScene()) player = level->FindObjectOfType<PlayerController>();
    }
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(app.Tick(1.f / 60.f));

    const auto& nav = app.world().Module<Engine::NavMeshWorld>();
    ASSERT_TRUE(nav.HasMesh());
    const Engine::Vector3 from = player->transform().position();
    int rocks = 0, reached = 0;
    for (const ResourcePropsElement* prop : app.world().activeScene()->FindObjectsOfType<ResourcePropsElement>()) {
        // Rocks of the stone area only: later areas stay shut behind their own gates.
        if (!prop->_resource || prop->_resource->name != "Rock" ||
            prop->gameObject().Path().find("Area Stone/") == std::string::npos)
            continue;
        ++rocks;
        const Engine::Vector3 at = prop->transform().position();
        Engine::NavPath path;
        // A path that ends beside the rock (props stand on no walkable ground of their own).
        if (nav.CalculatePath(from, at, path) && !path.corners.empty() &&
            Engine::Vector3::Distance(path.corners.back(), {at.x, path.corners.back().y, at.z}) < 2.6f)
            ++reached;
    }
    ASSERT_GT(rocks, 0);
    EXPECT_EQ(reached, rocks);
}

}  // namespace
