#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/HeadlessInput.h"
#include "data/IInventoryController.h"
#include "data/InventoryConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/input/Screen.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "fsm/FSM.h"
#include "helpers/HelperController.h"
#include "helpers/states/MiningState.h"
#include "helpers/UIHelpersShopScreen.h"
#include "characters/PlayerController.h"
#include "engine/physics/CharacterMover.h"
#include "support/PressPlay.h"
#include "support/ScratchDir.h"
#include "world/ResourcePropsElement.h"

namespace {

using Game::Scripts::Character::HelperController;
using Game::Scripts::Character::PlayerController;

constexpr float kFrame = 1.f / 60.f;
constexpr const char* kWoodOffer = "Canvas/UIHelpersShopScreen/Panel/Offers/Offer 0";

// The first level with its stone area opened and coins in hand; the player is set down at the door of
// the helpers' building and hires as a person would, by tapping the offer.
class HelpersScenarioTest : public ::testing::Test {
protected:
    ScratchDir scratch{"blockstead-helpers"};
    std::unique_ptr<App::GameApp> app;
    PlayerController* player = nullptr;

    void SetUp() override {
        auto prefs = Engine::SqlitePrefs::Open(Engine::PrefsFile(scratch.path()));
        prefs->SetInt("Money", 100);
        prefs->SetInt("0ZoneStone", 1);
        prefs->SetInt("TutorialState", 10);
        prefs->Commit();
    }

    void Launch() {
        player = nullptr;
        app = std::make_unique<App::GameApp>();
        App::AppOptions options;
        options.headless = true;
        options.dataDir = scratch.path();
        std::string error;
        Engine::LogCapture quiet;
        ASSERT_TRUE(app->Start(options, error)) << error;
        Engine::Screen::Of(app->world()).SetSize(options.width, options.height);
        ASSERT_TRUE(app->Settle());
        for (int i = 0; i < 10 && !player; ++i) {
            Seconds(kFrame);
            if (Engine::Scene* level = app->world().activeScene()) player = level->FindObjectOfType<PlayerController>();
        }
        ASSERT_NE(player, nullptr);
        GameTest::PressPlay(*app);
    }
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(s / kFrame + 0.5f); i < n; ++i) ASSERT_TRUE(app->Tick(kFrame));
    }
    Engine::Container& Main() { return *app->world().GetSceneByName("main")->container(); }
    Game::Scripts::IInventoryController& Inventory() { return *Main().Resolve<Game::Scripts::IInventoryController>(); }
    int Wood() {
        const auto* wood = Main().Resolve<const Game::Configs::InventoryConfig>()->ResourceByName("Wood");
        return Inventory().Items().CountOf(wood);
    }
    Engine::GameObject& HelpersBuilding() {
        Engine::GameObject* b = app->world().activeScene()->Find("World/Area Stone/Buildings/Helpers");
        EXPECT_NE(b, nullptr);
        return *b;
    }
    void Tap(const std::string& path) {
        App::HeadlessInput input(*app);
        Engine::Vector2 p;
        std::string error;
        ASSERT_TRUE(input.ScreenPointOf(path, p, error)) << error;
        input.Pointer(App::ScriptInput::Phase::Down, p);
        Seconds(kFrame);
        input.Pointer(App::ScriptInput::Phase::Up, p);
        Seconds(kFrame);
    }
    // Sets the player down as a respawn does: the mover takes the jump when switched off and on.
    void StepTo(Engine::Vector3 where) {
        player->transform().SetPosition(where);
        player->moving->SetEnabled(false);
        player->moving->SetEnabled(true);
        Seconds(0.5f);
    }
};

TEST_F(HelpersScenarioTest, AWoodHelperHiredAtTheBuildingFetchesTenWoodEveryHalfMinuteAndComesBack) {
    Launch();
    auto* shop = Main().Resolve<Game::UI::UIHelpersShopScreen>();
    ASSERT_NE(shop, nullptr);
    const Engine::Vector3 door = HelpersBuilding().transform().position();
    StepTo(door);
    ASSERT_FLOAT_EQ(shop->cg->alpha(), 1.f) << "walking in opens the hiring screen";
    Tap(kWoodOffer);
    auto* helper = app->world().activeScene()->FindObjectOfType<HelperController>();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(app->prefs().GetInt("Money"), 90);  // the first wood helper's price
    StepTo(door + Engine::Vector3{0, 0, -8});
    EXPECT_LT(shop->cg->alpha(), 1.f) << "leaving closes it";

    const int before = Wood();
    const Engine::Vector3 hiredAt = helper->transform().position();
    Seconds(12);
    EXPECT_GT(Engine::Vector3::Distance(helper->transform().position(), hiredAt), 2.f) << "it walks to a tree";
    EXPECT_LT(helper->DistanceToTarget(), HelperController::arrivalDistance);
    EXPECT_EQ(static_cast<const void*>(helper->Fsm()->StateCurrent()), static_cast<const void*>(helper->miningState()))
        << "and swings there";
    Seconds(18.5f);
    EXPECT_EQ(Wood(), before + HelperController::numOfResources);

    app.reset();  // quit; the next start restores the hire
    Launch();
    helper = app->world().activeScene()->FindObjectOfType<HelperController>();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->targetResource->name, "Wood");
    const Engine::Vector3 restoredAt = helper->transform().position();
    Seconds(12);
    EXPECT_GT(Engine::Vector3::Distance(helper->transform().position(), restoredAt), 2.f) << "and walks again";
    EXPECT_LT(helper->DistanceToTarget(), HelperController::arrivalDistance);
}

}  // namespace
