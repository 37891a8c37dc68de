#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/HeadlessInput.h"
#include "app/HeadlessScript.h"
#include "characters/CharacterController.h"
#include "characters/PlayerController.h"
#include "data/CraftResource.h"
#include "data/IInventoryController.h"
#include "data/IPlayerDataController.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/SqlitePrefs.h"
#include "ui/UISpecialShopScreen.h"
#include "world/ClassBuilding.h"
#include "support/PressPlay.h"

namespace {

namespace fs = std::filesystem;
using Game::Scripts::Character::PlayerController;

// The real game, headless, played through the runner's inputs: the stick walks the level's player and
// taps land on the screens' buttons by their paths. The save has the first level's market built; the
// potion shop stands in a zombie zone further on, so the fixture puts one beside the start point.
class ShopScenarioTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("blockstead-shops-" + std::to_string(::getpid()));
    App::GameApp app;
    PlayerController* player = nullptr;

    void SetUp() override {
        fs::create_directories(dir);
        App::AppOptions options;
        options.headless = true;
        options.dataDir = dir;
        std::string error;
        Engine::LogCapture quiet;  // a fresh save's default-items warnings
        ASSERT_TRUE(app.Start(options, error)) << error;
        app.prefs().SetInt("0Shop", 1);
        Engine::Screen::Of(app.world()).SetSize(options.width, options.height);
        for (int i = 0; i < 10 && !player; ++i) {
            app.Tick(1.f / 60.f);
            if (Engine::Scene* level = app.world().activeScene())
                player = level->FindObjectOfType<PlayerController>();
        }
        ASSERT_NE(player, nullptr);
        GameTest::PressPlay(app);
    }
    void TearDown() override { fs::remove_all(dir); }

    Engine::Container& Main() { return *app.world().GetSceneByName("main")->container(); }
    Engine::Vector3 Where() { return player->transform().position(); }

    template <class Building>
    void PlaceBuilding(const char* name, Engine::Vector3 offset) {
        Engine::Scene& level = player->scene();
        Engine::GameObject& o = level.CreateObject(name);
        o.transform().SetPosition(player->startPos + offset);
        auto& box = o.AddComponent<Engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {2.5f, 3.f, 2.5f};
        o.AddComponent<Building>();
    }
    void Play(const std::string& script) {
        std::string error;
        auto commands = App::ParseScript(script, 60, error);
        ASSERT_TRUE(commands) << error;
        App::ScriptPlayer steps(std::move(*commands));
        App::HeadlessInput input(app);
        while (!steps.Done()) {
            ASSERT_TRUE(steps.Step(input, error)) << error;
            app.Tick(1.f / 60.f);
        }
    }
    // Steers with the stick, as a player would, until standing at the point.
    void WalkTo(Engine::Vector3 target) {
        App::HeadlessInput input(app);
        for (int frame = 0; frame < 60 * 20; ++frame) {
            const Engine::Vector3 d = target - Where();
            const float distance = std::sqrt(d.x * d.x + d.z * d.z);
            if (distance < 0.3f) break;
            input.SetJoystick({d.x / distance, d.z / distance});
            app.Tick(1.f / 60.f);
        }
        input.SetJoystick({});
        app.Tick(1.f / 60.f);
    }
    // How far one second of a full stick carries the player.
    float RunOneSecond(const char* direction) {
        const Engine::Vector3 from = Where();
        Play(std::string("joystick ") + direction + " 1\nwait 0.3\n");
        const Engine::Vector3 d = Where() - from;
        return std::sqrt(d.x * d.x + d.z * d.z);
    }
};

TEST_F(ShopScenarioTest, SellWoodAtTheMarketBuyASpeedPotionAndRunFasterUntilItEnds) {
    auto& inventory = *Main().Resolve<Game::Scripts::IInventoryController>();
    auto& coins = *Main().Resolve<Game::Infrastructure::IPlayerDataController>();
    auto& shop = *Main().Resolve<Game::UI::UISpecialShopScreen>();
    const auto* wood = inventory.Items()[0].first;
    ASSERT_EQ(wood->name, "Wood");
    // Fifty wood from the woods (a fresh save carries three).
    for (int i = 0; i < 47; ++i) inventory.AddItem(wood);

    auto* market = player->scene().FindObjectOfType<Game::Scripts::InteractiveObjects::MarketBuildingView>();
    ASSERT_NE(market, nullptr) << "the saved market is built";
    PlaceBuilding<Game::Scripts::InteractiveObjects::SpecialMarketBuildingView>("Potion Shop", {-5, 0, 0});
    const float normal = RunOneSecond("1 0");
    ASSERT_GT(normal, 1.f);

    // Into the market; its buttons take touches once it has faded in. Ten bundles of five.
    WalkTo(market->transform().position());
    std::string sell = "wait 1\n";
    for (int i = 0; i < 10; ++i) sell += "tap Canvas/UIMarketScreen/Safe Area/Panel/Wood/Button\n";
    Play(sell + "wait 0.5\n");
    EXPECT_EQ(inventory.Items().CountOf(wood), 0);
    EXPECT_EQ(coins.Money(), 10);

    // Over to the potion shop, and the speed potion for exactly those coins.
    WalkTo(player->startPos + Engine::Vector3{-5, 0, 0});
    Play("wait 1\ntap Canvas/UISpecialShopScreen/Safe Area/Panel/Speed/Button\n");
    EXPECT_EQ(coins.Money(), 0);
    EXPECT_EQ(shop.potionType, Game::UI::PotionType::Speed);

    // Twice as far a second while it lasts...
    const float fast = RunOneSecond("1 0");
    EXPECT_NEAR(fast, 2 * normal, 0.15f * normal);
    // ...and back to normal once the timer has run out.
    Play("wait 39\n");
    EXPECT_EQ(shop.potionType, Game::UI::PotionType::None);
    EXPECT_NEAR(RunOneSecond("-1 0"), normal, 0.1f * normal);
}

}  // namespace
