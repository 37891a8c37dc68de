/*
 * Builds the HUD in a small game world, changes the player's money, items and tools through the
 * game's own objects, and reads back the labels and active flags that result. Make creates the
 * HUD, and the helpers that read it dereference its pointer, so a test calls Make before using
 * them. Data changed before Make tests the starting state, and data changed after it tests the
 * reaction to live changes. Seconds and Frames advance the time, which lets the counting label be
 * caught midway.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/IToolCraftScreen.h"
#include "ui/ScreensTestWorld.h"
#include "ui/UIHUD.h"
#include "ui/UIResourceCell.h"

namespace {

using Game::UI::UIHUD;
using Game::UI::UIScreen;

// Stands in for the tool workbench: a plain screen that says it is one.
class Workbench : public UIScreen, public Game::UI::IToolCraftScreen {
public:
    UIScreen& Screen() override { return *this; }
};

class UIHUDTest : public ::testing::Test, public ScreensTest::ScreensTestWorld {
protected:
    UIHUD* hud = nullptr;
    Workbench* workbench = nullptr;

    // The workbench is bound in the project container before the HUD is created, so the binding is
    // there when the HUD needs it. With false nothing is bound here, and the HUD has to find a
    // workbench by other means.
    void Make(bool withWorkbench = true) {
        if (withWorkbench) {
            Engine::GameObject& o = game.world.CreateObject("Workbench", &canvas.transform());
            o.AddComponent<Engine::RectTransform>();
            workbench = &o.AddComponent<Workbench>();
            workbench->cg = &o.AddComponent<Engine::CanvasGroup>();
            game.world.ProjectContainer().BindInstance<Game::UI::IToolCraftScreen>(*workbench);
        }
        hud = &Screen<UIHUD>("ui/UIHUD");
    }
    std::string Coins() { return hud->cointText->text(); }
    Engine::GameObject& Cell(const char* name) {
        return At<Game::UI::UIResourceCell>(*hud, std::string("Safe Area/Resources/") + name).gameObject();
    }
    std::string CellCount(const char* name) {
        return At<Engine::Text>(*hud, std::string("Safe Area/Resources/") + name + "/Count").text();
    }
    bool Badge() { return hud->indicator->activeSelf(); }
};

TEST_F(UIHUDTest, TheCoinLabelCountsFromWhatIsShownToEachNewTotal) {
    Make();
    EXPECT_EQ(Coins(), "0") << "nothing saved";

    // Half a second into a one-second count from 0 to 250, the label must lie strictly between the
    // two.
    game.data.IncrementMoney(250);
    Seconds(0.5f);
    const int halfway = std::stoi(Coins());
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 250);
    Seconds(0.5f);
    EXPECT_EQ(Coins(), "250") << "the count lands within a second";

    // Changes within a running count: only the last runs, from the value on display.
    game.data.IncrementMoney(-200);
    // The new total is 250 - 200 = 50, and after 0.3 s the label is still on its way down to it.
    Seconds(0.3f);
    const int falling = std::stoi(Coins());
    EXPECT_LT(falling, 250);
    EXPECT_GT(falling, 50);
    game.data.IncrementMoney(30);
    // The second change replaces the running count. Two tweens on the HUD would both write the
    // same label.
    EXPECT_EQ(game.world.Tweens().Count(static_cast<const Engine::Component*>(hud)), 1u);
    game.Frames(1);
    EXPECT_LE(std::stoi(Coins()), falling) << "continues from the shown value, not from the old total";
    // The last change leaves 50 + 30 = 80, and a full second is enough to land on it.
    Seconds(1.f);
    EXPECT_EQ(Coins(), "80");
}

TEST_F(UIHUDTest, ASavedTotalCountsUpFromZeroAtStart) {
    game.data.IncrementMoney(250);
    Make();
    EXPECT_LT(std::stoi(Coins()), 250);
    Seconds(1.f);
    EXPECT_EQ(Coins(), "250");
}

TEST_F(UIHUDTest, CellsShowWhatIsCarriedAndHideWhatIsNot) {
    Make();
    // A fresh save carries three wood.
    EXPECT_TRUE(Cell("Wood").activeSelf());
    EXPECT_EQ(CellCount("Wood"), "3");
    EXPECT_EQ(At<Engine::Image>(*hud, "Safe Area/Resources/Wood/Icon").sprite(), "item_wood");
    for (const char* other : {"Rock", "Iron", "Gold", "Diamond", "Netherite"})
        EXPECT_FALSE(Cell(other).activeSelf()) << other;

    // Cells follow the catalogue's order, not the order things arrived in.
    game.inventory.AddItem(&game.Resource("Gold"));
    EXPECT_TRUE(Cell("Gold").activeSelf());
    EXPECT_EQ(CellCount("Gold"), "1");

    // Removing the three starting wood one by one brings the count to zero, which hides the cell.
    for (int i = 0; i < 3; ++i) game.inventory.RemoveItem(&game.Resource("Wood"));
    EXPECT_FALSE(Cell("Wood").activeSelf());
    game.inventory.AddItem(&game.Resource("Wood"));
    EXPECT_TRUE(Cell("Wood").activeSelf());
    EXPECT_EQ(CellCount("Wood"), "1");
}

TEST_F(UIHUDTest, TheBadgeShowsHowManyMoreToolsCouldBeMadeThanAreOwned) {
    Make();
    // Three wood buy the wooden axe only, and nothing is owned.
    EXPECT_TRUE(Badge());
    EXPECT_EQ(hud->indicatorValue->text(), "1");

    // Owning the pick, four wood make the axe or the sword: 2 craftable - 1 owned.
    game.inventory.SetAvailableTools({&game.ToolNamed("Wooden Pick")});
    game.inventory.AddItem(&game.Resource("Wood"));
    EXPECT_TRUE(Badge());
    EXPECT_EQ(hud->indicatorValue->text(), "1");

    // Back at three: 1 craftable - 1 owned.
    game.inventory.RemoveItem(&game.Resource("Wood"));
    EXPECT_FALSE(Badge());

    // A weapon change refreshes it too.
    game.inventory.SetAvailableTools({});
    game.inventory.SetCurrentTool(nullptr);
    // With no tool owned, three wood give 1 craftable - 0 owned, so the badge is back.
    EXPECT_TRUE(Badge());
}

TEST_F(UIHUDTest, TheInventoryButtonOpensTheWorkbenchAndStaysHiddenUntilItHasClosed) {
    Make();
    Engine::GameObject& button = hud->inventoryBtn->gameObject();
    int opened = 0;
    workbench->OnScreenOpen().Subscribe([&] { ++opened; });

    hud->inventoryBtn->onClick.Invoke();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(button.activeSelf()) << "hidden at once";
    // Lets the opening fade finish, so that the second after CloseScreen covers the fade-out
    // alone.
    Seconds(1.f);
    workbench->CloseScreen();
    Seconds(0.5f);
    EXPECT_FALSE(button.activeSelf()) << "still hidden while the workbench fades out";
    Seconds(0.5f);
    game.Frames(1);
    EXPECT_TRUE(button.activeSelf());
}

TEST_F(UIHUDTest, AWorkbenchThatIsNotBoundIsFoundOnTheScreens) {
    // Placed under the canvas but left out of the container, so the HUD can reach it only by
    // searching the screens.
    Engine::GameObject& o = game.world.CreateObject("Workbench", &canvas.transform());
    o.AddComponent<Engine::RectTransform>();
    workbench = &o.AddComponent<Workbench>();
    Make(false);
    EXPECT_EQ(hud->_toolCraftScreen.Get(), workbench);
}

}  // namespace
