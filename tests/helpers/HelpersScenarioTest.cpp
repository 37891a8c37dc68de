#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/IInventoryController.h"
#include "data/InventoryConfig.h"
#include "engine/physics/CharacterMover.h"
#include "engine/ui/CanvasGroup.h"
#include "fsm/FSM.h"
#include "helpers/HelperController.h"
#include "helpers/UIHelpersShopScreen.h"
#include "helpers/states/MiningState.h"
#include "support/LevelScenario.h"
#include "support/ScratchDir.h"
#include "world/ResourcePropsElement.h"

namespace {

using Game::Scripts::Character::HelperController;

constexpr const char* kWoodOffer = "Canvas/UIHelpersShopScreen/Panel/Offers/Offer 0";

// The first level with its stone area opened and coins in hand; the player is set down at the door of
// the helpers' building and hires as a person would, by tapping the offer.
class HelpersScenarioTest : public ::testing::Test {
protected:
    ScratchDir scratch{"blockstead-helpers"};
    // One session of the game; a restart is a fresh one on the same save.
    std::optional<GameTest::LevelScenario> game;

    void SetUp() override {
        GameTest::WriteSave(scratch.path(), [](Engine::Prefs& p) {
            p.SetInt("Money", 100);
            p.SetInt("0ZoneStone", 1);
            p.SetInt("TutorialState", 10);
        });
    }

    void Launch() {
        game.emplace();
        ASSERT_NO_FATAL_FAILURE(game->Start(GameTest::LevelScenario::Options(scratch.path())));
        ASSERT_NO_FATAL_FAILURE(game->FindPlayer());
        game->PressPlay();
    }
    int Wood() {
        const auto* wood = game->Main().Resolve<const Game::Configs::InventoryConfig>()->ResourceByName("Wood");
        return game->Inventory().Items().CountOf(wood);
    }
    Engine::GameObject& HelpersBuilding() { return game->Find("World/Area Stone/Buildings/Helpers"); }
    // Sets the player down as a respawn does: the mover takes the jump when switched off and on.
    void StepTo(Engine::Vector3 where) {
        game->player->transform().SetPosition(where);
        game->player->moving->SetEnabled(false);
        game->player->moving->SetEnabled(true);
        game->Seconds(0.5f);
    }
};

TEST_F(HelpersScenarioTest, AWoodHelperHiredAtTheBuildingFetchesTenWoodEveryHalfMinuteAndComesBack) {
    Launch();
    auto* shop = game->Main().Resolve<Game::UI::UIHelpersShopScreen>();
    ASSERT_NE(shop, nullptr);
    const Engine::Vector3 door = HelpersBuilding().transform().position();
    StepTo(door);
    ASSERT_FLOAT_EQ(shop->cg->alpha(), 1.f) << "walking in opens the hiring screen";
    game->Tap(kWoodOffer);
    auto* helper = game->app.world().activeScene()->FindObjectOfType<HelperController>();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(game->app.prefs().GetInt("Money"), 90);  // the first wood helper's price
    StepTo(door + Engine::Vector3{0, 0, -8});
    EXPECT_LT(shop->cg->alpha(), 1.f) << "leaving closes it";

    const int before = Wood();
    const Engine::Vector3 hiredAt = helper->transform().position();
    game->Seconds(12);
    EXPECT_GT(Engine::Vector3::Distance(helper->transform().position(), hiredAt), 2.f) << "it walks to a tree";
    EXPECT_LT(helper->DistanceToTarget(), HelperController::arrivalDistance);
    EXPECT_EQ(static_cast<const void*>(helper->Fsm()->StateCurrent()), static_cast<const void*>(helper->miningState()))
        << "and swings there";
    game->Seconds(18.5f);
    EXPECT_EQ(Wood(), before + HelperController::numOfResources);

    game.reset();  // quit; the next start restores the hire
    Launch();
    helper = game->app.world().activeScene()->FindObjectOfType<HelperController>();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->targetResource->name, "Wood");
    const Engine::Vector3 restoredAt = helper->transform().position();
    // From its building in the stone area, now on the walkable mesh from the first frame, the walk to
    // the tree it picks is about 38 m.
    game->Seconds(15);
    EXPECT_GT(Engine::Vector3::Distance(helper->transform().position(), restoredAt), 2.f) << "and walks again";
    EXPECT_LT(helper->DistanceToTarget(), HelperController::arrivalDistance);
}

}  // namespace
