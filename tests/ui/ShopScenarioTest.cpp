#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/CraftResource.h"
#include "data/IInventoryController.h"
#include "data/IPlayerDataController.h"
#include "engine/physics/BoxCollider.h"
#include "support/LevelScenario.h"
#include "ui/UISpecialShopScreen.h"
#include "world/ClassBuilding.h"

namespace {

// The real game, headless, played through the runner's inputs: the stick walks the level's player and
// taps land on the screens' buttons by their paths. The save has the first level's market built; the
// potion shop stands in a zombie zone further on, so the fixture puts one beside the start point.
class ShopScenarioTest : public ::testing::Test, protected GameTest::LevelScenario {
protected:
    void SetUp() override {
        GameTest::WriteSave(Scratch(), [](Engine::Prefs& p) { p.SetInt("0Shop", 1); });
        ASSERT_NO_FATAL_FAILURE(Start(Options(Scratch())));
        ASSERT_NO_FATAL_FAILURE(FindPlayer());
        PressPlay();
    }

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
