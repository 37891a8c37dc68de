/*
 * Checks crafting by drag and drop at three depths. Pointer events go to the shipped tool
 * workbench, and the tests read what the cells, the drop region and the slots made of them; the
 * usability rule is called directly on one bare cell over a small catalogue; the verdicts are
 * called directly on a slot and watched frame by frame. Each test gets its own fixture, so the
 * order between tests does not matter, while the frames stepped within a test do.
 */
#include <gtest/gtest.h>

#include "app/PointerRouter.h"
#include "crafting/CraftPointTracker.h"
#include "crafting/DragItem.h"
#include "crafting/DraggableCell.h"
#include "crafting/UIToolCraftScreen.h"
#include "crafting/WorkbenchTestSupport.h"
#include "data/InventoryController.h"
#include "data/PlayerDataController.h"
#include "engine/core/Log.h"
#include "engine/input/Joystick.h"
#include "engine/prefs/MemoryPrefs.h"
#include "support/DataTestCatalogue.h"

namespace {

using Game::Scripts::Craft::ArmorType;
using Game::Scripts::Craft::ToolType;
using Game::Scripts::UI::DraggableCell;
using Game::Scripts::UI::DragItem;
using Game::Scripts::UI::DragStates;

// ---- the gesture and the drop region, on the shipped tool workbench ----

class DragAndDropTest : public ::testing::Test, public CraftingTest::WorkbenchWorld {
protected:
    // The counters are hooked up only after the screen has opened and 30 frames have passed, so
    // they count the test's own gestures. They listen to the first resource cell alone, so
    // dragging a template does not count.
    DragAndDropTest() : WorkbenchWorld("ui/UIToolCraftScreen") {
        ScreenOf<Game::UI::UIToolCraftScreen>().OpenScreen();
        Frames(30);
        DraggableCell& wood = ResourceCell(0);
        wood.OnDragResourceStart().Subscribe([this](auto*) { ++starts; }).AddTo(wood);
        wood.OnDragEnd().Subscribe([this] { ++ends; }).AddTo(wood);
    }
    Game::Scripts::UI::CraftPointTracker& Tracker() {
        return *At("Panel/Workbench").GetComponent<Game::Scripts::UI::CraftPointTracker>();
    }

    static constexpr const char* kWood = "Panel/Resources/Resource 0";
    static constexpr const char* kBench = "Panel/Workbench";
    static constexpr const char* kOutside = "Panel/Title";
    int starts = 0, ends = 0;
};

TEST_F(DragAndDropTest, DragFromAnUnusableCellMakesNoCopyAndNoEventsEvenIfItTurnsUsableMidway) {
    // The flag goes down before the press, because the cell reads it when the drag begins. A copy
    // would show up as a second child of the cell, as it does in the next test.
    ResourceCell(0).canDrag = false;
    events.PointerDown(0, PointOf(kWood));
    events.PointerMove(0, PointOf(kWood) + Engine::Vector2{0, 80});
    EXPECT_EQ(LiveChildren(kWood), 1) << "only the cell's own item";
    EXPECT_FALSE(ResourceCell(0).drag);
    // Liveness was settled when the drag began.
    ResourceCell(0).canDrag = true;
    events.PointerMove(0, PointOf(kBench));
    events.PointerUp(0, PointOf(kBench));
    Frames(1);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(Slot("Resource Slot").item);
}

TEST_F(DragAndDropTest, LiveDragCopyFollowsTheFingerWithoutHidingTheRegionAndEndsWhereverItIs) {
    events.PointerDown(0, PointOf(kWood));
    events.PointerMove(0, PointOf(kWood) + Engine::Vector2{0, 30});
    events.PointerMove(0, PointOf(kBench));
    ASSERT_TRUE(ResourceCell(0).drag);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(LiveChildren(kWood), 2);
    // The copy sits under the finger and looks like the cell's item, number included.
    DragItem& copy = *ResourceCell(0).drag;
    EXPECT_EQ(copy.GetComponent<Engine::RectTransform>()->position().x, PointOf(kBench).x);
    EXPECT_EQ(copy.numberOfRes->text(), "3");
    // It takes no hits: the region under it gets the hover and shows the preview.
    EXPECT_TRUE(Tracker().isOver);
    ASSERT_TRUE(Slot("Resource Slot").item);
    // Half alpha marks a preview; a placed item has alpha 1, as the next test checks.
    EXPECT_FLOAT_EQ(Slot("Resource Slot").item->icon->color().a, 0.5f);
    // Dropping outside: the copy goes, the end is announced, nothing is placed, the tracker forgets.
    events.PointerMove(0, PointOf(kOutside));
    events.PointerUp(0, PointOf(kOutside));
    Frames(1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(LiveChildren(kWood), 1);
    EXPECT_FALSE(Slot("Resource Slot").item);
    EXPECT_EQ(Tracker().currentResource, nullptr);
    EXPECT_FALSE(Tracker().isOver);
}

TEST_F(DragAndDropTest, HoverAndLeaveEmptiesTheSlotEvenOfAnItemPlacedBefore) {
    Drag("Panel/Templates/Axe", kBench);
    ASSERT_TRUE(Slot("Tool Slot").item);
    // The third argument is the point passed on the way: the finger crosses the bench and lifts
    // over the title. Hovering puts a preview of the pick where the axe lay, and leaving removes
    // the preview without bringing the axe back.
    Drag("Panel/Templates/Pick", kOutside, kBench);
    EXPECT_FALSE(Slot("Tool Slot").item);
    EXPECT_EQ(Tracker().currentTool, nullptr);
    // A real drop replaces the preview and announces the placed type.
    Drag("Panel/Templates/Pick", kBench);
    ASSERT_TRUE(Slot("Tool Slot").item);
    EXPECT_FLOAT_EQ(Slot("Tool Slot").item->icon->color().a, 1.f);
    // Items replaced earlier must be gone by now; a leftover preview would make this 3.
    EXPECT_EQ(LiveChildren("Panel/Workbench/Tool Slot"), 2) << "the template and one placed item";
    EXPECT_EQ(ScreenOf<Game::UI::UIToolCraftScreen>().targetTool, ToolType::Pick);
}

TEST_F(DragAndDropTest, MouseDragDropsTooAndItsLaterLeaveChangesNothing) {
    const int mouse = Engine::EventSystem::kMouseId;
    events.PointerMove(mouse, PointOf(kWood));
    events.PointerDown(mouse, PointOf(kWood));
    events.PointerMove(mouse, PointOf(kBench));
    events.PointerUp(mouse, PointOf(kBench));
    Frames(1);
    EXPECT_EQ(ends, 1);
    ASSERT_TRUE(Slot("Resource Slot").item);
    // The mouse stays and hovers away: the placed item is not a preview and stays.
    events.PointerMove(mouse, PointOf(kOutside));
    Frames(1);
    EXPECT_TRUE(Slot("Resource Slot").item);
}

TEST_F(DragAndDropTest, WindowRoutesFingerAndMouseDragsFromTheSticksSideToTheWorkbench) {
    Engine::ScreenJoystick stick;
    App::PointerRouter router(events, stick);
    const Engine::Vector2 screen{720, 1280};
    // The wood cell sits on the left half, where a press on bare ground would take the stick.
    ASSERT_LT(PointOf(kWood).x, 360.f);
    auto drag = [&](int pointer, const char* from) {
        const Engine::Vector2 a = PointOf(from), b = PointOf(kBench);
        router.Down(pointer, a, screen);
        // Six moves at 1/6, 2/6 and so on up to 6/6 of the way, so the last one is on the bench.
        // No frame runs between them, unlike in DragPoints: the whole slide has to work within one
        // tick.
        for (int i = 1; i <= 6; ++i) router.Move(pointer, a + (b - a) * (static_cast<float>(i) / 6.f));
        router.Up(pointer, b);
        Frames(1);
    };
    // The axe goes first, as a resource gets a verdict only once a tool type has been chosen, and
    // the last expectation needs a good verdict to switch the craft button on. The three wood of a
    // fresh save are just the price of the wooden axe.
    drag(0, "Panel/Templates/Axe");
    drag(Engine::EventSystem::kMouseId, kWood);
    EXPECT_FALSE(stick.held());
    EXPECT_TRUE(Slot("Tool Slot").item);
    EXPECT_TRUE(Slot("Resource Slot").item);
    EXPECT_TRUE(ScreenOf<Game::UI::UIToolCraftScreen>().craftBtn->interactable());
}

TEST_F(DragAndDropTest, ClearHidesTheItemButKeepsTypeContentAndCanDrag) {
    DraggableCell& wood = ResourceCell(0);
    wood.canDrag = false;
    wood.Clear();
    EXPECT_FALSE(wood.dragItem->gameObject().activeSelf());
    EXPECT_EQ(wood._resource, &Resource("Wood"));
    EXPECT_EQ(wood._cellType, Game::Scripts::UI::DraggableCellType::Resource);
    EXPECT_FALSE(wood.canDrag);
}

// ---- the usability rules, on a hand-made catalogue ----

class UsabilityRuleTest : public ::testing::Test {
protected:
    // Declaration order matters: data takes references to prefs and the catalogue, and inventory
    // takes one to data, so each has to be built before its user.
    DataTest::Catalogue cat;
    Engine::MemoryPrefs prefs;
    Game::Infrastructure::PlayerDataController data{prefs, cat.inventory()};
    Game::Scripts::InventoryController inventory{data};
    Engine::World world;
    DraggableCell* cell = nullptr;
    const Game::Scripts::Craft::Tool* axe2 = nullptr;
    const Game::Scripts::Craft::Tool* axe5 = nullptr;
    const Game::Scripts::Craft::Tool* axe5Rock = nullptr;
    const Game::Scripts::Craft::Tool* axe7Gold = nullptr;
    const Game::Scripts::InteractiveObjects::CraftResource* gold = nullptr;

    UsabilityRuleTest() {
        Engine::LogCapture quiet;
        inventory.Initialize();
        auto& config = cat.set.mutableInventory();
        // Pointers into the set are kept while more tools are added, so this setup relies on the
        // set keeping its entries at fixed addresses.
        gold = &cat.set.AddResource({"Gold", "icon Gold"});
        config.craftResources.push_back(gold);
        auto axe = [&](const char* name, const Game::Scripts::InteractiveObjects::CraftResource* r,
                       float damage) {
            Game::Scripts::Craft::Tool t;
            t.name = name;
            t.toolType = ToolType::Axe;
            t.price = {r, 1};
            t.damage = damage;
            const auto* made = &cat.set.AddTool(t);
            config.tools.push_back(made);
            return made;
        };
        // The catalogue's own 3-wood axe comes first; these join it.
        axe2 = axe("Axe 2", cat.iron, 2);
        axe5 = axe("Axe 5", cat.iron, 5);
        axe5Rock = axe("Axe 5 Rock", cat.rock, 5);
        axe7Gold = axe("Axe 7 Gold", gold, 7);
        Engine::GameObject& o = world.CreateScene("UI").CreateObject("Cell");
        cell = &o.AddComponent<DraggableCell>();
        // This cell comes from no screen template, so the two things the rule reads, the recipes
        // and what the player holds, are set by hand.
        cell->_config = &cat.inventory();
        cell->_inventoryController = &inventory;
    }
    // Puts the resource in the shared cell, flips the flag and returns what the rule left there.
    // Calls build on each other: after an answer of false the next call starts from true, so a
    // second false in a row can only come from the rule writing it.
    bool UsableFor(const Game::Scripts::InteractiveObjects::CraftResource* r, ToolType t) {
        cell->_resource = r;
        cell->canDrag = !cell->canDrag;  // the rule must set it either way
        cell->TryDeactivate(t);
        return cell->canDrag;
    }
    bool UsableFor(const Game::Scripts::InteractiveObjects::CraftResource* r, ArmorType s) {
        cell->_resource = r;
        cell->canDrag = !cell->canDrag;
        cell->TryDeactivate(s);
        return cell->canDrag;
    }
};

TEST_F(UsabilityRuleTest, ToolRuleNeedsANewStrictlyStrongerToolOfThatType) {
    EXPECT_FALSE(UsableFor(gold, ToolType::Axe)) << "gold prices an axe but none is held";
    inventory.AddItem(cat.rock);
    inventory.AddItem(gold);
    inventory.AddItem(cat.iron);
    // Nothing owned yet: any resource pricing a tool of the type is usable, a single unit is enough;
    // one pricing none of the type is not.
    EXPECT_TRUE(UsableFor(cat.rock, ToolType::Axe));
    EXPECT_FALSE(UsableFor(cat.rock, ToolType::Pick));

    // The owned tools are set directly and nothing is paid, so the units added above are still
    // held. Rock was usable a moment ago and turns unusable through ownership alone.
    inventory.SetAvailableTools({axe2, axe5});
    // Iron's first axe (damage 2) is owned: unusable even though a stronger iron axe exists.
    EXPECT_FALSE(UsableFor(cat.iron, ToolType::Axe));
    EXPECT_FALSE(UsableFor(cat.rock, ToolType::Axe)) << "damage 5 against an owned 5: equal is no upgrade";
    EXPECT_TRUE(UsableFor(gold, ToolType::Axe)) << "damage 7 beats the owned 5";

    // A cell without a resource is left exactly as it was.
    cell->_resource = nullptr;
    cell->canDrag = false;
    cell->TryDeactivate(ToolType::Axe);
    EXPECT_FALSE(cell->canDrag);
}

TEST_F(UsabilityRuleTest, ArmourRuleNeedsAnUnownedPieceOfTheSlotAndNoStrength) {
    inventory.AddItem(cat.iron);
    inventory.AddItem(cat.rock);
    EXPECT_TRUE(UsableFor(cat.iron, ArmorType::Head));
    EXPECT_FALSE(UsableFor(cat.rock, ArmorType::Head)) << "no helmet is priced in stone";
    EXPECT_TRUE(UsableFor(cat.rock, ArmorType::Leg));
    // Only the owned list changes here; rock is still held, so the answer for the leg slot flips
    // for that reason alone.
    inventory.SetArmor({cat.boots});
    EXPECT_FALSE(UsableFor(cat.rock, ArmorType::Leg)) << "the stone-priced boots are owned";
    EXPECT_FALSE(UsableFor(cat.wood, ArmorType::Head)) << "not held";
}

// ---- the verdicts ----

class VerdictTest : public ::testing::Test, public CraftingTest::WorkbenchWorld {
protected:
    VerdictTest() : WorkbenchWorld("ui/UIToolCraftScreen") {}
};

TEST_F(VerdictTest, BadVerdictGoesHalfTransparentTurnsRedAndIsGoneAfterOneSecondGoodStaysGreen) {
    Game::UI::WorkbenchCell& slot = Slot("Resource Slot");
    const auto* wood = &Resource("Wood");
    slot.SetItem(wood, false);
    // This handle follows the item itself and turns false once the item is destroyed, so the test
    // can tell a removed item from a slot that merely let go of it.
    Engine::Ref<DragItem> bad = slot.item;
    // An uneven colour, so that a verdict which overwrote the whole colour at once would show in
    // blue, which must still be 0.6.
    bad->icon->SetColor({0.2f, 0.4f, 0.6f, 1});
    slot.BadResult({wood, 3});
    EXPECT_EQ(bad->numberOfRes->text(), "3");
    EXPECT_TRUE(bad->numberOfRes->gameObject().activeSelf());
    const Engine::Color start = bad->icon->color();
    EXPECT_FLOAT_EQ(start.a, 0.5f);
    EXPECT_FLOAT_EQ(start.b, 0.6f) << "only the alpha jumps";
    // After 30 frames the item must still be there; the 31 that follow make 61, one more than a
    // second holds at 60 frames a second.
    Frames(30);
    ASSERT_TRUE(bad);
    Frames(31);
    EXPECT_FALSE(bad) << "gone once the red tween ends";
    EXPECT_FALSE(slot.item);

    slot.SetItem(wood, false);
    Engine::Ref<DragItem> good = slot.item;
    slot.GoodResult({wood, 3});
    // Ninety frames are well past the 61 after which a bad item is gone, so surviving them shows
    // that a good one is kept. Its colour has settled by then at full green with alpha 0.7.
    Frames(90);
    ASSERT_TRUE(good);
    const Engine::Color c = good->icon->color();
    EXPECT_NEAR(c.r, 0, 1e-4);
    EXPECT_NEAR(c.g, 1, 1e-4);
    EXPECT_NEAR(c.a, 0.7f, 1e-4);
}

}  // namespace
