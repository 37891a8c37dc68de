#include <gtest/gtest.h>

#include "characters/ArmorController.h"
#include "crafting/UIArmorCraftScreen.h"
#include "crafting/WorkbenchTestSupport.h"
#include "engine/graphics/SkinnedMeshStandIn.h"

namespace {

using Game::Scripts::Craft::ArmorType;

class ArmorWorkbenchTest : public CraftingTest::WorkbenchTest<Game::UI::UIArmorCraftScreen> {
protected:
    ArmorWorkbenchTest() : WorkbenchTest("ui/UIArmorCraftScreen") {}

    const Game::Scripts::Craft::Armor* ArmorNamed(const std::string& name) const {
        for (const auto* a : GameTest::Catalogue().inventory().armors)
            if (a->name == name) return a;
        return nullptr;
    }

    static constexpr const char* kHead = "Panel/Templates/Head";
    static constexpr const char* kBody = "Panel/Templates/Body";
    static constexpr const char* kBench = "Panel/Workbench";
    // A fresh save's wood first, then whatever arrives.
    static constexpr const char* kWood = "Panel/Resources/Resource 0";
    static constexpr const char* kIron = "Panel/Resources/Resource 1";
};

TEST_F(ArmorWorkbenchTest, NoSlotChosenYetJudgesNothing) {
    Open();
    EXPECT_TRUE(ResourceCell(0).canDrag);
    Drag(kWood, kBench);
    ASSERT_TRUE(Slot("Resource Slot").item);
    Frames(90);
    EXPECT_TRUE(Slot("Resource Slot").item) << "no verdict without a slot";
    EXPECT_FALSE(CraftButton().interactable());
}

TEST_F(ArmorWorkbenchTest, CellDisabledForTheHelmetStaysDisabledAcrossReopeningUntilAUsableSlot) {
    Open();
    Drag(kHead, kBench);
    EXPECT_EQ(screen->targetArmor, ArmorType::Head);
    // No helmet is priced in wood.
    EXPECT_FALSE(ResourceCell(0).canDrag);
    Close();
    Open();
    EXPECT_FALSE(ResourceCell(0).canDrag) << "opening re-judges for the kept slot, it does not re-activate";
    // A disabled cell starts no drag: nothing lands on the workbench.
    Drag(kWood, kBench);
    EXPECT_FALSE(Slot("Resource Slot").item);
    // Iron pays for a helmet: arriving iron is usable at once, wood still is not.
    Give("Iron", 5);
    EXPECT_TRUE(ResourceCell(1).canDrag);
    EXPECT_FALSE(ResourceCell(0).canDrag);
}

TEST_F(ArmorWorkbenchTest, BodyTemplateAfterAGoodHelmetVerdictTakesTheVerdictBack) {
    Give("Iron", 8);
    Open();
    Drag(kHead, kBench);
    Drag(kIron, kBench);
    ASSERT_TRUE(CraftButton().interactable());
    ASSERT_TRUE(ResultShown());
    Drag(kBody, kBench);
    EXPECT_EQ(screen->targetArmor, ArmorType::Body);
    EXPECT_FALSE(Slot("Resource Slot").item);
    EXPECT_FALSE(ResultShown());
    EXPECT_FALSE(CraftButton().interactable());
}

TEST_F(ArmorWorkbenchTest, CraftedPieceIsWornByThePreviewAndItsResourceIsNoLongerDraggable) {
    Give("Iron", 6);
    Open();
    Drag(kHead, kBench);
    Drag(kIron, kBench);
    ASSERT_TRUE(CraftButton().interactable());
    Tap("Panel/Craft");
    const auto* helmet = ArmorNamed("Iron Helmet");
    ASSERT_EQ(inventory.Armor(), (Game::Scripts::ArmorList{helmet}));
    EXPECT_EQ(Units("Iron"), 1);
    auto* dresser = screen->armorController.Get();
    ASSERT_TRUE(dresser);
    ASSERT_TRUE(dresser->helmet);
    EXPECT_TRUE(dresser->helmet->gameObject().activeSelf());
    EXPECT_EQ(dresser->helmet->material.color, helmet->material.color);
    // The helmet priced in iron is owned now: iron no longer makes a helmet.
    EXPECT_FALSE(ResourceCell(1).canDrag);
    EXPECT_FALSE(CraftButton().interactable());
    EXPECT_FALSE(Slot("Tool Slot").item);
}

TEST_F(ArmorWorkbenchTest, ButtonLeftOnByAGoodVerdictNeverPaysAgainForAnOwnedPiece) {
    Give("Iron", 5);
    Open();
    Drag(kHead, kBench);
    Drag(kIron, kBench);
    Tap("Panel/Craft");
    ASSERT_EQ(inventory.Armor().size(), 1u);
    Give("Gold", 5);
    Give("Iron", 5);
    Open();
    // Wood, gold, iron: iron's helmet is owned, so iron is not draggable for the head any more.
    Drag("Panel/Resources/Resource 1", kBench);
    ASSERT_TRUE(CraftButton().interactable()) << "the golden helmet";
    EXPECT_FALSE(ResourceCell(2).canDrag);
    // Even a resource dropped by other means names the owned piece: the button buys nothing.
    screen->resName = "Iron";
    Tap("Panel/Craft");
    EXPECT_EQ(inventory.Armor().size(), 1u);
    EXPECT_EQ(Units("Iron"), 5);
}

TEST_F(ArmorWorkbenchTest, TooFewUnitsGivesARedVerdictAndNoCraft) {
    Give("Iron", 4);  // the helmet costs 5
    Open();
    Drag(kHead, kBench);
    ASSERT_TRUE(ResourceCell(1).canDrag) << "the rule does not count units";
    Drag(kIron, kBench);
    EXPECT_FALSE(CraftButton().interactable());
    Frames(70);
    EXPECT_FALSE(Slot("Resource Slot").item);
    EXPECT_TRUE(inventory.Armor().empty());
}

}  // namespace
