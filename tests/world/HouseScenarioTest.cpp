/*
 * Plays the first level without a window. One test steers the player into a plot with the stick,
 * lets the building be paid for, then launches again on the same data directory to see it
 * restored. The other runs a script file through the headless runner and reads the finished
 * buildings from its JSON report. The walk depends on the fixed seed, the stick times and the
 * waits together, so changing one may mean retuning the others.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "data/ConfigSet.h"
#include "data/IInventoryController.h"
#include "data/InventoryConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/di/Container.h"
#include "engine/graphics/StateDrivenCamera.h"
#include "engine/input/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "support/HeadlessRun.h"
#include "support/LevelScenario.h"
#include "support/ScratchDir.h"
#include "world/BuildingView.h"
#include "world/CameraController.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kHouse = "World/Area Start/Buildings/House 1";

// The real first level on a scratch save, with its own seed.
class HouseGame : public GameTest::LevelScenario {
public:
    // An ASSERT leaves only the function it stands in, so a failed Start returns from here and
    // callers must wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well. The half second at
    // the end lets the level get going before anything is looked up.
    void Launch(const fs::path& data) {
        App::AppOptions options = Options(data);
        options.seed = 3;
        options.admin = false;
        ASSERT_NO_FATAL_FAILURE(Start(options));
        Seconds(0.5f);
    }
    Game::Scripts::CameraController& Camera() {
        return *Find("Level/Camera Rig").GetComponent<Game::Scripts::CameraController>();
    }
    const std::string& RigState() {
        return Find("Level/Camera Rig").GetComponent<Engine::StateDrivenCamera>()->activeStateName();
    }
    Game::Scripts::InteractiveObjects::BuildingView& House() {
        return *Find(kHouse).GetComponent<Game::Scripts::InteractiveObjects::BuildingView>();
    }
    float BoardHeight(const std::string& site) {
        return Find(site + "/Board/Price Board").GetComponent<Engine::RectTransform>()->sizeDelta().y;
    }
    // Holds the direction for s seconds, then centres the stick; without that last step the player
    // would keep walking through the waits that follow.
    void Stick(Engine::Vector2 d, float s) {
        app.joystick().SetKeyAxis(d);
        Seconds(s);
        app.joystick().SetKeyAxis({});
    }
};

}  // namespace

TEST(HouseScenarioTest, APlayerWithWoodWalksIntoTheFirstPlotPaysItOffAndTheHouseStaysBuilt) {
    ScratchDir data{"blockstead-house"};
    {
        // The enclosing braces destroy this game before the second one opens the same data
        // directory.
        HouseGame game;
        ASSERT_NO_FATAL_FAILURE(game.Launch(data.path()));
        const auto* wood = game.app.configs().inventory().craftResources.at(0);
        // Twelve on top of the three already held make 15, enough for the price of 10 with 5 left
        // over.
        for (int i = 0; i < 12; ++i) game.Inventory().AddItem(wood);
        std::vector<Engine::Transform*> looks;
        // Declared after looks, so it is destroyed before the vector its listener writes to.
        Engine::CompositeDisposable subs;
        game.Camera().OnCameraLook().Subscribe([&](Engine::Transform* t) { looks.push_back(t); }).AddTo(subs);
        ASSERT_FALSE(game.House().isDone);
        EXPECT_EQ(game.House().price.number, 10) << "the price comes from the balance table";

        // Up the path, then left into the plot.
        game.Stick({0, 1}, 3.1f);
        game.Stick({-1, 0}, 1.7f);
        // Long enough for the payment to finish, yet short enough that the camera is still on the
        // house when its state is read below.
        game.Seconds(2.5f);

        EXPECT_TRUE(game.House().isDone);
        EXPECT_EQ(game.Inventory().Items().CountOf(wood), 3 + 12 - 10);
        // The built flag can already be read from the prefs here, before CommitSaves runs.
        EXPECT_EQ(game.app.prefs().GetInt("0MainTear1"), 1);
        ASSERT_EQ(looks.size(), 1u);
        EXPECT_EQ(looks[0], &game.Find(kHouse).transform());
        EXPECT_EQ(game.RigState(), "Look");
        EXPECT_TRUE(game.Find("World/Area Start/Buildings/House 2").activeSelf())
            << "the next tier's plot opens";
        // Its board owes coins too; the stone gate's owes none and drops its empty coin line.
        EXPECT_GT(game.BoardHeight("World/Area Start/Buildings/House 2"),
                  game.BoardHeight("World/Area Start/Buildings/Zone Stone"));
        game.Seconds(5);
        EXPECT_EQ(game.RigState(), "Follow") << "the camera comes back to the player";
        EXPECT_FALSE(game.Camera().IsObserve);
        game.app.CommitSaves();
    }
    {
        HouseGame again;
        ASSERT_NO_FATAL_FAILURE(again.Launch(data.path()));
        EXPECT_TRUE(again.House().isDone);
        EXPECT_TRUE(again.Find("World/Area Start/Buildings/House 1/Building").activeSelf());
        EXPECT_FALSE(again.Find("World/Area Start/Buildings/House 1/Site").activeSelf());
        EXPECT_EQ(again.RigState(), "Follow") << "a restored house moves no camera";
        EXPECT_FALSE(again.Camera().IsObserve);
        // Only the house that was paid for comes back as done; the plot it opened is still to be
        // bought.
        EXPECT_FALSE(again.Find("World/Area Start/Buildings/House 2")
                         .GetComponent<Game::Scripts::InteractiveObjects::BuildingView>()
                         ->isDone);
    }
}

TEST(HouseScenarioTest, TheHeadlessRunnerBuildsTheHouseAsAPlayerWould) {
    ScratchDir data{"blockstead-house-run"};
    const std::string script = std::string(BLOCKSTEAD_TEST_DIR) + "/world/scripts/walk-to-house.txt";
    const auto report = GameTest::ReportOf(
        GameTest::RunCaptured({"--headless", "--data-dir", data.path().string(), "--admin", "--script", script,
                               "--report"}));
    // A discarded value is what the JSON library gives for text it could not parse, so this is
    // checked before the report is indexed.
    ASSERT_FALSE(report.is_discarded());
    // The whole array is compared, so a second finished building would fail the test too.
    EXPECT_EQ(report["buildings"], nlohmann::json::array({"MainTear1"})) << report.dump();
}
