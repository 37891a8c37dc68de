/*
 * Works the older craft lists beside the newer tool workbench and checks what their cells show as
 * the inventory changes. The workbench is bound in the project container before the category
 * screen is added, and the cells are read after the list has been opened and given its frames.
 * Whether a cell carries the mark for something new depends on earlier openings, so the order of
 * opening, closing, adding and buying inside a test matters.
 */
#include <gtest/gtest.h>

#include "crafting/InventoryCell.h"
#include "crafting/UIChooseCraftCategoryScreen.h"
#include "crafting/UICraftScreen.h"
#include "crafting/UIToolCraftScreen.h"
#include "crafting/WorkbenchTestSupport.h"

namespace {

using Game::Scripts::UI::InventoryCell;

// The older list screens beside the tool workbench their cells open, on a fresh save (3 wood).
class CategoryScreensTest : public ::testing::Test, public CraftingTest::WorkbenchWorld {
protected:
    CategoryScreensTest() : WorkbenchWorld("ui/UIToolCraftScreen") {
        world.ProjectContainer().BindInstance<Game::UI::UIToolCraftScreen>(*workbench);
        category = AddScreen("ui/UIChooseCraftCategoryScreen")
                       .GetComponent<Game::UI::Old::UIChooseCraftCategoryScreen>();
    }
    // This initialiser runs after the base constructor has been given the screen's name and before
    // the constructor body above, which already binds *workbench.
    Game::UI::UIToolCraftScreen* workbench = &ScreenOf<Game::UI::UIToolCraftScreen>();
    Game::UI::Old::UIChooseCraftCategoryScreen* category = nullptr;

    // Axes in catalogue order: wooden (3 wood), stone (6 rock), ...
    InventoryCell& Axe(int i) { return *category->toolsCategories[0].Cells[static_cast<std::size_t>(i)]; }
    // An unset reference counts as hidden, so a false result alone does not show that the part
    // exists.
    static bool Shown(const Engine::Ref<Engine::GameObject>& o) { return o && o->activeSelf(); }
    template <class C>
    static bool Shown(const Engine::Ref<C>& c) {
        return c && c->gameObject().activeSelf();
    }
    // Opening and closing are given 30 frames each, so the tests look at a settled screen and not
    // at one still changing.
    void OpenCategory() {
        category->OpenScreen();
        Frames(30);
    }
    void CloseCategory() {
        category->CloseScreen();
        Frames(30);
    }
};

TEST_F(CategoryScreensTest, AffordableToolOpensTheWorkbenchOwnedShowsItsMarkUnaffordableShowsItsPrice) {
    OpenCategory();
    // The 3 wood of the fresh save exactly cover this axe's price, so the cell can be pressed and
    // shows no cost.
    InventoryCell& wooden = Axe(0);
    EXPECT_TRUE(wooden.btn->interactable());
    EXPECT_FALSE(Shown(wooden.resIcon));
    EXPECT_FALSE(Shown(wooden.resNum));
    EXPECT_TRUE(Shown(wooden.newElements)) << "its availability flipped at the first fill";
    EXPECT_FALSE(Shown(wooden.isDone));
    EXPECT_EQ(wooden.icon->sprite(), "item_wooden_axe");

    // The price is 6 rock, which the fresh save does not hold, so the cell is locked and shows the
    // resource and the amount.
    InventoryCell& stone = Axe(1);
    EXPECT_FALSE(stone.btn->interactable());
    EXPECT_TRUE(Shown(stone.resIcon));
    EXPECT_EQ(stone.resIcon->sprite(), "item_rock");
    EXPECT_EQ(stone.resNum->text(), "6");
    EXPECT_FALSE(Shown(stone.newElements));

    // Press and release land on the cell's centre on the screen, so the tap goes through the UI's
    // pointer handling instead of invoking the button directly.
    events.PointerDown(0,
                       Engine::RectTransform::FrameOf(wooden.gameObject(), world.Module<Engine::UIModule>())
                           .ScreenRect()
                           .center());
    events.PointerUp(0, Engine::RectTransform::FrameOf(wooden.gameObject(), world.Module<Engine::UIModule>())
                            .ScreenRect()
                            .center());
    Frames(30);
    EXPECT_FLOAT_EQ(workbench->cg->alpha(), 1.f) << "the list cell opens the tool workbench";

    ASSERT_TRUE(inventory.TryToBuy(&ToolNamed("Wooden Axe")));
    // The axe was bought through the inventory and not through the list, so the list is opened
    // again to have its cells refilled.
    OpenCategory();
    EXPECT_TRUE(Shown(wooden.isDone));
    EXPECT_FALSE(Shown(wooden.resIcon));
    EXPECT_FALSE(Shown(wooden.resNum));
    EXPECT_FALSE(wooden.btn->interactable()) << "owned is no longer available";
}

TEST_F(CategoryScreensTest, NewMarkLastsUntilTheNextClosingAndReturnsOnlyWhenAvailabilityFlips) {
    OpenCategory();
    ASSERT_TRUE(Shown(Axe(0).newElements));
    CloseCategory();
    EXPECT_FALSE(Shown(Axe(0).newElements));
    OpenCategory();
    EXPECT_FALSE(Shown(Axe(0).newElements)) << "still available: no flip, no mark";
    EXPECT_FALSE(Shown(Axe(1).newElements));
    // Rock for the stone axe arrives: it flips to available; the wooden one flips back once owned.
    for (int i = 0; i < 6; ++i) inventory.AddItem(&Resource("Rock"));
    ASSERT_TRUE(inventory.TryToBuy(&ToolNamed("Wooden Axe")));
    // The list is still open with its earlier contents; closing and reopening fills it from the
    // new stock.
    CloseCategory();
    OpenCategory();
    // A flip in either direction earns the mark: the wooden axe has just lost its availability and
    // the stone axe has just gained it.
    EXPECT_TRUE(Shown(Axe(0).newElements));
    EXPECT_TRUE(Shown(Axe(1).newElements));
    CloseCategory();
    EXPECT_FALSE(Shown(Axe(0).newElements));
    EXPECT_FALSE(Shown(Axe(1).newElements));
}

TEST_F(CategoryScreensTest, SingleItemScreenCraftsAndClosesTheWholeOlderFlow) {
    auto& item = AddScreen("ui/UIChooseCraftItemScreen");
    world.ProjectContainer().BindInstance<Game::UI::Old::UIChooseCraftCategoryScreen>(*category);
    world.ProjectContainer().BindInstance<Game::UI::Old::UIChooseCraftItemScreen>(
        *item.GetComponent<Game::UI::Old::UIChooseCraftItemScreen>());
    // Added last, after the other two screens of the older flow have been bound and can be
    // resolved.
    auto* craft = AddScreen("ui/UICraftScreen").GetComponent<Game::UI::Old::UICraftScreen>();
    // Both screens are opened first, so their alpha of 0 after crafting shows that they were
    // closed and not merely never opened.
    OpenCategory();
    craft->OpenScreen();
    Frames(30);
    craft->Fill(&ToolNamed("Wooden Axe"));
    EXPECT_EQ(craft->toolName->text(), "Wooden Axe");
    EXPECT_EQ(craft->resourceForToolNumber->text(), "3");
    int weaponChanges = 0;
    // Subscribed before the click, so the count covers each weapon change that the click sets off.
    inventory.OnWeaponChange().Subscribe([&](auto*) { ++weaponChanges; }).AddTo(*craft);
    craft->craftBtn->onClick.Invoke();
    Frames(30);
    EXPECT_EQ(inventory.CurrentTool(), &ToolNamed("Wooden Axe"));
    EXPECT_EQ(weaponChanges, 2) << "the purchase, then the older flow's own hand-over";
    EXPECT_FLOAT_EQ(craft->cg->alpha(), 0.f);
    EXPECT_FLOAT_EQ(category->cg->alpha(), 0.f);
    // An unaffordable one changes nothing.
    craft->Fill(&ToolNamed("Stone Axe"));
    // Fill accepts a tool that cannot be paid for; what matters is that the click leaves the
    // wooden axe as the current tool.
    craft->craftBtn->onClick.Invoke();
    EXPECT_EQ(inventory.CurrentTool(), &ToolNamed("Wooden Axe"));
}

}  // namespace
