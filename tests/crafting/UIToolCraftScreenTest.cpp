#include <gtest/gtest.h>

#include "crafting/UIToolCraftScreen.h"
#include "crafting/WorkbenchTestSupport.h"
#include "engine/core/Log.h"

namespace {

using Game::Scripts::Craft::ToolType;

class ToolWorkbenchTest : public CraftingTest::WorkbenchTest<Game::UI::UIToolCraftScreen> {
protected:
    ToolWorkbenchTest() : WorkbenchTest("ui/UIToolCraftScreen") {}


    static constexpr const char* kAxe = "Panel/Templates/Axe";
    static constexpr const char* kPick = "Panel/Templates/Pick";
    static constexpr const char* kBench = "Panel/Workbench";
    // The resource row follows the order in which kinds first arrived: wood first on a fresh save.
    static constexpr const char* kWood = "Panel/Resources/Resource 0";
    static constexpr const char* kSecond = "Panel/Resources/Resource 1";
};

TEST_F(ToolWorkbenchTest, FreshSaveCraftsTheWoodenAxeFromExactlyThreeWood) {
    Open();
    EXPECT_FALSE(CraftButton().interactable());
    Drag(kAxe, kBench);
    ASSERT_TRUE(Slot("Tool Slot").item);
    EXPECT_EQ(screen->targetTool, ToolType::Axe);
    Drag(kWood, kBench);
    ASSERT_TRUE(Slot("Resource Slot").item);
    EXPECT_TRUE(CraftButton().interactable());
    EXPECT_TRUE(ResultShown());
    EXPECT_EQ(At("Panel/Workbench/Result/Icon").GetComponent<Engine::Image>()->sprite(), "item_wooden_axe");

    Tap("Panel/Craft");
    EXPECT_EQ(inventory.CurrentTool(), &ToolNamed("Wooden Axe"));
    EXPECT_EQ(Units("Wood"), 0);
    // Wood is no longer held, so its cell is gone from the row; the workbench is empty again.
    EXPECT_FALSE(ResourceCell(0).dragItem->gameObject().activeSelf());
    EXPECT_FALSE(Slot("Tool Slot").item);
    EXPECT_FALSE(Slot("Resource Slot").item);
    EXPECT_FALSE(CraftButton().interactable());
    EXPECT_FALSE(ResultShown());
    // The preview holds the new tool.
    auto* hand = screen->_toolController.Get();
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->ToolType, ToolType::Axe);
    EXPECT_EQ(hand->handPlace->childCount(), 1);
    // ... and plays the craft animation.
    Frames(2);
    ASSERT_TRUE(screen->_animator);
    EXPECT_EQ(screen->_animator->layerState(1).clip, "Swing");
}

TEST_F(ToolWorkbenchTest, OpeningTwiceResetsTheWorkbenchEachTime) {
    Give("Wood", 3);
    Open();
    Drag(kAxe, kBench);
    Drag(kWood, kBench);
    ASSERT_TRUE(CraftButton().interactable());
    for (int i = 0; i < 2; ++i) {
        Open();
        EXPECT_FALSE(Slot("Tool Slot").item);
        EXPECT_FALSE(Slot("Resource Slot").item);
        EXPECT_FALSE(CraftButton().interactable());
        EXPECT_FALSE(ResultShown());
        EXPECT_TRUE(ResourceCell(0).canDrag);
    }
    // The kept recipe type survives the reopening: a resource dropped first is judged as an axe.
    EXPECT_EQ(screen->targetTool, ToolType::Axe);
    Drag(kWood, kBench);
    EXPECT_TRUE(CraftButton().interactable());
    EXPECT_EQ(Units("Wood"), 6);
}

TEST_F(ToolWorkbenchTest, ResourceDroppedBeforeAnyToolStaysWithoutVerdict) {
    Open();
    Drag(kWood, kBench);
    ASSERT_TRUE(Slot("Resource Slot").item);
    EXPECT_FALSE(CraftButton().interactable());
    Frames(90);
    EXPECT_TRUE(Slot("Resource Slot").item) << "no verdict, so it is not taken away";
}

TEST_F(ToolWorkbenchTest, AnotherTemplateAfterAGoodVerdictKeepsTheButtonAndBuysTheNewType) {
    Give("Wood", 2);  // 5 wood: the pick's price
    Open();
    Drag(kAxe, kBench);
    Drag(kWood, kBench);
    ASSERT_TRUE(CraftButton().interactable());
    Drag(kPick, kBench);
    EXPECT_FALSE(Slot("Resource Slot").item);
    EXPECT_TRUE(CraftButton().interactable());
    EXPECT_TRUE(ResultShown());
    Tap("Panel/Craft");
    EXPECT_EQ(inventory.CurrentTool(), &ToolNamed("Wooden Pick"));
    EXPECT_EQ(Units("Wood"), 0);
}

TEST_F(ToolWorkbenchTest, BadVerdictAfterAGoodOneLeavesTheButtonOnForTheLastResource) {
    Give("Rock", 2);  // 3 wood and 2 rock: the stone axe costs 6
    Open();
    Drag(kAxe, kBench);
    Drag(kWood, kBench);
    ASSERT_TRUE(CraftButton().interactable());
    Drag(kSecond, kBench);
    ASSERT_TRUE(Slot("Resource Slot").item);
    Frames(70);
    EXPECT_FALSE(Slot("Resource Slot").item) << "the red verdict takes the item away";
    EXPECT_TRUE(CraftButton().interactable());
    // The last resource was rock and too little of it is held: the craft buys nothing.
    Tap("Panel/Craft");
    EXPECT_EQ(inventory.CurrentTool(), nullptr);
    EXPECT_EQ(Units("Wood"), 3);
    // With enough rock the same press buys the stone axe.
    Give("Rock", 4);
    Tap("Panel/Craft");
    EXPECT_EQ(inventory.CurrentTool(), &ToolNamed("Stone Axe"));
}

TEST_F(ToolWorkbenchTest, ResourceOfAnOwnedToolGetsABadVerdictEvenWithEnoughUnits) {
    Open();
    Drag(kAxe, kBench);
    Drag(kWood, kBench);
    Tap("Panel/Craft");
    ASSERT_EQ(inventory.CurrentTool(), &ToolNamed("Wooden Axe"));
    Give("Wood", 3);
    Open();
    Drag(kAxe, kBench);
    // The owned axe makes wood unusable for axes; the judgement shows on the cell.
    EXPECT_FALSE(ResourceCell(0).canDrag);
    // Dropped before any template on a later opening, it is judged against the kept axe type.
    Open();
    ASSERT_TRUE(ResourceCell(0).canDrag);
    Drag(kWood, kBench);
    ASSERT_TRUE(Slot("Resource Slot").item);
    EXPECT_FALSE(CraftButton().interactable());
    Frames(70);
    EXPECT_FALSE(Slot("Resource Slot").item);
    EXPECT_EQ(Units("Wood"), 3);
}

TEST_F(ToolWorkbenchTest, ButtonLeftOnByAGoodVerdictNeverPaysAgainForAnOwnedTool) {
    Open();
    Drag(kAxe, kBench);
    Drag(kWood, kBench);
    Tap("Panel/Craft");
    ASSERT_EQ(inventory.AvailableTools().size(), 1u);
    Give("Rock", 6);
    Give("Wood", 3);
    // Reopened, every cell is draggable again and the kept axe type judges the drops. The wood ran
    // out in the craft, so the rock that came back first now leads the row.
    Open();
    Drag(kWood, kBench);
    ASSERT_TRUE(CraftButton().interactable()) << "the stone axe is affordable";
    Drag(kSecond, kBench);  // wood, for the owned wooden axe: a red verdict, the button stays on
    Frames(70);
    ASSERT_TRUE(CraftButton().interactable());
    Tap("Panel/Craft");
    EXPECT_EQ(inventory.AvailableTools().size(), 1u) << "no second wooden axe";
    EXPECT_EQ(Units("Wood"), 3);
    EXPECT_EQ(Units("Rock"), 6);
}

TEST_F(ToolWorkbenchTest, CloseButtonClosesAndHidesThePreviewWhenTheFadeEnds) {
    Open();
    ASSERT_TRUE(screen->_toolController->gameObject().activeSelf());
    Tap("Panel/Close");
    Frames(30);
    EXPECT_FLOAT_EQ(screen->cg->alpha(), 0.f);
    EXPECT_FALSE(screen->_toolController->gameObject().activeSelf());
}

}  // namespace
