#include <gtest/gtest.h>

#include <cmath>

#include "characters/ToolController.h"
#include "data/InventoryConfig.h"
#include "data/Tool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshWorld.h"
#include "helpers/HelperController.h"
#include "helpers/states/MiningState.h"
#include "support/GameTestWorld.h"
#include "world/ResourcePropsElement.h"

using Game::Scripts::Character::HelperController;
using Game::Scripts::InteractiveObjects::ResourcePropsElement;

namespace {

// Helpers on a flat 40 m ground with a navigation mesh and a few props; the level's wiring done by
// hand: the catalogue and every prop offered to what the helpers' template needs.
class HelperTest : public ::testing::Test {
protected:
    GameTest::GameTestWorld game;

    HelperTest() {
        game.world.ProjectContainer().BindInstance<const Game::Configs::InventoryConfig>(
            GameTest::Catalogue().inventory());
    }

    ResourcePropsElement& Prop(std::string_view prefab, Engine::Vector3 at) {
        return *game.Spawn(prefab, at).GetComponent<ResourcePropsElement>();
    }
    void BuildLevel() {
        game.world.ProjectContainer().BindAllFromScene<ResourcePropsElement>(game.scene);
        Engine::NavMeshBuildSettings settings;
        settings.groundMin = {-20, -20};
        settings.groundMax = {20, 20};
        ASSERT_TRUE(game.world.Module<Engine::NavMeshWorld>().Build(settings));
    }
    HelperController& Hire(std::string_view resource, Engine::Vector3 at = {}) {
        Engine::GameObject& made = game.Spawn("Helper", at);
        auto* helper = made.GetComponent<HelperController>();
        helper->SetupTarget(&game.Resource(resource));
        helper->PlaceAt(at);
        return *helper;
    }
    // Swinging at a prop (false before the helper's first frame).
    static bool Mining(const HelperController& helper) {
        return helper.miningState() && helper.miningState()->IsEnable();
    }
    int Seconds(float s) { return static_cast<int>(std::lround(s * 60)); }
};

TEST_F(HelperTest, YieldsTenUnitsThirtySecondsAfterItIsHiredAndEveryThirtySecondsAfter) {
    Prop("Tree", {8, 0, 0});
    BuildLevel();
    Hire("Wood");
    const int before = game.Units("Wood");
    game.Frames(Seconds(29.9f));
    EXPECT_EQ(game.Units("Wood"), before);
    game.Frames(Seconds(0.2f));
    EXPECT_EQ(game.Units("Wood"), before + 10);
    game.Frames(Seconds(30));
    EXPECT_EQ(game.Units("Wood"), before + 20);
}

TEST_F(HelperTest, CarriesTheFirstAxePaidInWoodAndOtherwiseTheFirstPickPaidInItsResource) {
    BuildLevel();
    struct Case {
        const char* resource;
        Game::Scripts::Craft::ToolType type;
    };
    for (const Case& c : {Case{"Wood", Game::Scripts::Craft::ToolType::Axe},
                          Case{"Rock", Game::Scripts::Craft::ToolType::Pick},
                          Case{"Gold", Game::Scripts::Craft::ToolType::Pick}}) {
        SCOPED_TRACE(c.resource);
        const Game::Scripts::Craft::Tool* expected = nullptr;
        for (const auto* tool : GameTest::Catalogue().inventory().tools)
            if (tool->price.resource && tool->price.resource->name == c.resource &&
                tool->toolType == c.type) {
                expected = tool;
                break;
            }
        ASSERT_NE(expected, nullptr);
        HelperController& helper = Hire(c.resource);
        EXPECT_EQ(helper.tool(), expected);
        EXPECT_EQ(helper._toolController->ToolType, c.type);
        EXPECT_TRUE(helper._toolController->currentTool);
    }
}

TEST_F(HelperTest, WalksToItsPropSwingsThereAndLeavesAfterJustOverTenSeconds) {
    ResourcePropsElement& tree = Prop("Tree", {6, 0, 0});
    Prop("Rock", {-6, 0, 0});  // another kind: never a target
    BuildLevel();
    HelperController& helper = Hire("Wood", {0, 0, 0});
    ASSERT_TRUE(game.RunUntil([&] { return Mining(helper); }, 10));
    EXPECT_LT(Engine::Vector3::Distance(helper.transform().position(), tree.transform().position()), 2.f);
    // Swinging until the timer passes ten seconds; then it looks again and, with this one tree,
    // walks back to it at once: the timer starts over.
    game.Frames(Seconds(9.9f));
    EXPECT_TRUE(Mining(helper));
    EXPECT_GT(helper.miningState()->outTimer, 9.8f);
    game.Frames(Seconds(0.2f));
    EXPECT_LT(helper.miningState()->outTimer, 0.2f);
}

TEST_F(HelperTest, DeadPropsAreNeverChosenAndAHelperWithoutLivingPropsWaitsForOneToComeBack) {
    ResourcePropsElement& near = Prop("Tree", {4, 0, 0});
    ResourcePropsElement& far = Prop("Tree", {-10, 0, 0});
    BuildLevel();
    game.Frames(1);  // the props' own start-up makes them whole
    near.isDead = true;
    far.isDead = true;
    HelperController& helper = Hire("Wood", {0, 0, 0});
    game.Frames(Seconds(2));
    EXPECT_TRUE(std::isinf(helper.DistanceToTarget()));
    EXPECT_FALSE(Mining(helper));
    // The far tree comes back: the helper goes there, never to the dead one beside it.
    far.isDead = false;
    ASSERT_TRUE(game.RunUntil([&] { return Mining(helper); }, 15));
    EXPECT_LT(Engine::Vector3::Distance(helper.transform().position(), far.transform().position()), 2.f);
}

}  // namespace
