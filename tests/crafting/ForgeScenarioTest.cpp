#include <gtest/gtest.h>

#include <string>

#include "crafting/UIArmorCraftScreen.h"
#include "data/ConfigSet.h"
#include "data/IInventoryController.h"
#include "data/InventoryConfig.h"
#include "support/LevelScenario.h"
#include "world/ClassBuilding.h"

namespace {

// The real first level on a save whose forge is built: the player walks onto the forge's pad with
// the stick, crafts a helmet on the armour workbench the forge opens, and walks off again.
class ForgeScenarioTest : public ::testing::Test, protected GameTest::LevelScenario {
protected:
    void SetUp() override {
        GameTest::WriteSave(Scratch(), [](Engine::Prefs& p) { p.SetInt("0Blacksmith", 1); });
        ASSERT_NO_FATAL_FAILURE(Start(Options(Scratch())));
        ASSERT_NO_FATAL_FAILURE(FindPlayer());
    }

    float Alpha(Game::UI::UIScreen& s) { return s.cg ? s.cg->alpha() : -1.f; }
};

TEST_F(ForgeScenarioTest, TheBuiltForgeOpensTheArmourWorkbenchWhereTheHelmetIsCraftedAndClosesItOnLeaving) {
    auto& inventory = *Main().Resolve<Game::Scripts::IInventoryController>();
    auto* bench = Main().Resolve<Game::UI::UIArmorCraftScreen>();
    ASSERT_NE(bench, nullptr) << "the main scene's armour workbench is bound";
    const Game::Scripts::InteractiveObjects::CraftResource* iron = nullptr;
    for (const auto* r : app.configs().inventory().craftResources)
        if (r->name == "Iron") iron = r;
    ASSERT_NE(iron, nullptr);
    for (int i = 0; i < 5; ++i) inventory.AddItem(iron);

    auto* forge = player->scene().FindObjectOfType<Game::Scripts::InteractiveObjects::BuildingForge>();
    ASSERT_NE(forge, nullptr) << "the saved forge is built";
    EXPECT_EQ(forge->Screen(), bench) << "the forge drives the main scene's workbench";
    int opened = 0, closed = 0;
    Engine::CompositeDisposable subs;
    bench->OnScreenOpen().Subscribe([&] { ++opened; }).AddTo(subs);
    bench->OnScreenClose().Subscribe([&] { ++closed; }).AddTo(subs);

    // The menu's start, then up the path and across to the pad in front of the forge.
    const Engine::Vector3 pad = forge->transform().position();
    Play("tap Menu Canvas/UIMenuScreen/Safe Area/Start\nwait 0.5\n");
    WalkTo({player->startPos.x, 0, pad.z});
    ASSERT_LT(WalkTo(pad), 0.3f) << "the way to the forge is open";
    Play("wait 1.2\n");
    EXPECT_EQ(opened, 1);
    EXPECT_FLOAT_EQ(Alpha(*bench), 1.f);

    // The helmet template, then the iron (after the wood a fresh save carries), then craft.
    Play("drag Canvas/UIArmorCraftScreen/Panel/Templates/Head -> Canvas/UIArmorCraftScreen/Panel/Workbench\n"
         "wait 0.3\n"
         "drag Canvas/UIArmorCraftScreen/Panel/Resources/Resource 1 -> Canvas/UIArmorCraftScreen/Panel/Workbench\n"
         "wait 1.2\n"
         "tap Canvas/UIArmorCraftScreen/Panel/Craft\n"
         "wait 0.5\n");
    const auto& owned = inventory.Armor();
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned[0]->name, "Iron Helmet");
    EXPECT_EQ(inventory.Items().CountOf(iron), 0);
    EXPECT_EQ(opened, 1) << "standing still keeps the one opening";

    // Back off the pad: the workbench fades out.
    WalkTo({pad.x, 0, pad.z - 4});
    Play("wait 1.2\n");
    EXPECT_EQ(closed, 1);
    EXPECT_FLOAT_EQ(Alpha(*bench), 0.f);
}

}  // namespace
