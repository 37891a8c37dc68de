/*
 * Scripted pointer input is fed to a UI event system, and the tests check which element is hit and
 * which events arrive in what order. Elements are built with position and size under a root
 * canvas, recorders append "Name.Event" strings to a shared journal, and the expected lists fix
 * the exact sequence. Since the journal keeps growing within a test, it is cleared before a
 * sequence that is to be checked alone. The drag tests add a source and a region that watch each
 * other's state, and the last tests cover listener lists and their lifetime.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/UITestSupport.h"

using namespace Engine;
using ::testing::ElementsAre;
using UITest::Recorder;

namespace {

class EventSystemTest : public ::testing::Test, public UITest::UIFixture {
protected:
    GameObject* HitAt(Vector2 p) { return events.Raycast(p); }
};

// ---- hit-testing ----

TEST_F(EventSystemTest, TopmostTargetWinsByDrawOrderAndFlagsLetTouchesThrough) {
    // The point (60, 60) lies inside all three rectangles, so each later change peels off one
    // layer: first Front, then Child, then Back.
    GameObject& back = Element("Back", root, 0, 0, 400, 400);
    GameObject& child = Element("Child", back, 10, 10, 100, 100);
    GameObject& front = Element("Front", root, 50, 50, 100, 100);
    // Later sibling over the earlier one's child; child over its parent.
    EXPECT_EQ(HitAt({60, 60}), &front);
    EXPECT_EQ(HitAt({20, 20}), &child);
    EXPECT_EQ(HitAt({300, 300}), &back);
    EXPECT_EQ(HitAt({500, 500}), nullptr);

    // Not a raycast target: seen through.
    front.GetComponent<Image>()->SetRaycastTarget(false);
    EXPECT_EQ(HitAt({60, 60}), &child);
    // A closed screen: transparent, not interactable and not blocking.
    auto& group = child.AddComponent<CanvasGroup>();
    group.SetAlpha(0);
    group.SetInteractable(false);
    group.SetBlocksRaycasts(false);
    EXPECT_EQ(HitAt({60, 60}), &back);
    // Fully transparent but still blocking (a screen fading out) still takes the touch.
    group.SetBlocksRaycasts(true);
    // Alpha is still 0 and interactable still false here, so the blocking flag alone decides
    // whether the group lets the touch through.
    EXPECT_EQ(HitAt({60, 60}), &child);
    // Inactive objects and disabled images take nothing.
    child.SetActive(false);
    EXPECT_EQ(HitAt({60, 60}), &back);
    back.GetComponent<Image>()->SetEnabled(false);
    // Nothing is left to hit: Front is no raycast target, Child is inactive and Back's image is
    // disabled.
    EXPECT_EQ(HitAt({60, 60}), nullptr);
}

TEST_F(EventSystemTest, GroupFlagsApplyToTheWholeSubtreeUnlessAGroupIgnoresItsParents) {
    GameObject& panel = Element("Panel", root, 0, 0, 400, 400);
    GameObject& inner = Element("Inner", panel, 0, 0, 200, 200);
    GameObject& deep = Element("Deep", inner, 0, 0, 100, 100);
    auto& outer = panel.AddComponent<CanvasGroup>();
    // Inner and Deep have no group of their own yet, so this one setting on Panel opens all three
    // at (50, 50).
    outer.SetBlocksRaycasts(false);
    outer.SetAlpha(0.5f);
    EXPECT_EQ(HitAt({50, 50}), nullptr);

    auto& own = deep.AddComponent<CanvasGroup>();
    own.SetIgnoreParentGroups(true);
    EXPECT_EQ(HitAt({50, 50}), &deep);
    // (150, 150) is outside Deep's 100 x 100 but inside Inner, which still follows Panel's
    // non-blocking group.
    EXPECT_EQ(HitAt({150, 150}), nullptr);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner), 0.5f);
    // Deep's group never had its alpha set, so 1 shows that Panel's 0.5 is not multiplied in.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(deep), 1.f);
    EXPECT_FALSE(CanvasGroup::EffectiveBlocksRaycasts(inner));
}

TEST_F(EventSystemTest, LaterSortingOrderCanvasDrawsAndHitsOnTop) {
    GameObject& overlay = MakeCanvas("Overlay", 5);
    GameObject& top = Element("Top", overlay, 0, 0, 100, 100);
    // Created after Top, so creation order would favour Bottom; the first check passes only
    // because the canvas order outranks it.
    Element("Bottom", root, 0, 0, 100, 100);
    EXPECT_EQ(HitAt({10, 10}), &top);
    // Takes effect on the very next raycast, with no tick or rebuild in between.
    overlay.GetComponent<Canvas>()->SetSortingOrder(-1);
    EXPECT_EQ(HitAt({10, 10})->name(), "Bottom");
}

// ---- click ----

TEST_F(EventSystemTest, ClickNeedsDownAndUpOnTheSameTargetWithoutADrag) {
    Record(Element("A", root, 0, 0, 100, 100));
    Record(Element("B", root, 200, 0, 100, 100));

    Tap({50, 50});
    EXPECT_THAT(journal, ElementsAre("A.Enter", "A.Down", "A.Up", "A.Click", "A.Exit"));

    journal.clear();
    events.PointerDown(0, {50, 50});
    events.PointerUp(0, {250, 50});
    // The release first updates the hover, hence A.Exit and B.Enter before A.Up. The Up still goes
    // to the pressed A, while B sees only hover events and neither gets a click.
    EXPECT_THAT(journal, ElementsAre("A.Enter", "A.Down", "A.Exit", "B.Enter", "A.Up", "B.Exit"));

    // Leaving and coming back before the release still clicks.
    journal.clear();
    events.PointerDown(0, {50, 50});
    // A 200 px move, far beyond the drag threshold, yet the click survives. Compare the next test,
    // where a 20 px move on an element with a drag recorder cancels it.
    events.PointerMove(0, {250, 50});
    events.PointerUp(0, {50, 50});
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.Click"), 1);
}

TEST_F(EventSystemTest, DragPastTheThresholdCancelsTheClickButJitterDoesNot) {
    GameObject& cell = Element("Cell", root, 0, 0, 200, 200);
    Record<UITest::DragRecorder>(cell);
    events.PointerDown(0, {50, 50});
    // 6 px on each axis is about 8.5 px in a straight line; the sum of both axes, 12, would
    // already be past the limit.
    events.PointerMove(0, {56, 56});  // under the 10 px threshold
    events.PointerUp(0, {56, 56});
    EXPECT_THAT(journal, ElementsAre("Cell.Enter", "Cell.Down", "Cell.Up", "Cell.Click", "Cell.Exit"));

    journal.clear();
    events.PointerDown(0, {50, 50});
    // This single 20 px move gives both BeginDrag and the first Drag. The release at an unchanged
    // position adds no third Drag.
    events.PointerMove(0, {70, 50});
    events.PointerMove(0, {90, 50});
    events.PointerUp(0, {90, 50});
    EXPECT_THAT(journal, ElementsAre("Cell.Enter", "Cell.Down", "Cell.BeginDrag", "Cell.Drag", "Cell.Drag",
                                     "Cell.Up", "Cell.Drop", "Cell.EndDrag", "Cell.Exit"));
}

TEST_F(EventSystemTest, ButtonInADraggableParentLosesItsPressWhenTheParentIsDragged) {
    GameObject& list = Element("List", root, 0, 0, 400, 400);
    Record<UITest::DragRecorder>(list);
    // Item has no drag handler, so the drag is taken by List above it. The press stays with the
    // button, which is why the journal holds no List.Down or List.Up.
    GameObject& item = Element("Item", list, 0, 0, 100, 100);
    auto& button = item.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    Tap({50, 50});
    EXPECT_EQ(clicks, 1);

    journal.clear();
    events.PointerDown(0, {50, 50});
    EXPECT_EQ(button.targetGraphic()->tint(), Button::kPressedTint);
    events.PointerMove(0, {50, 90});
    // The tint is back to normal while the finger is still down: starting the parent's drag
    // withdraws the press at once, not at the release.
    EXPECT_EQ(button.targetGraphic()->tint(), Color(1, 1, 1, 1));
    // Releasing away from the last position (50, 90) counts as a move first, which gives the
    // second List.Drag. The finger is over the button again, but the withdrawn press does not come
    // back.
    events.PointerUp(0, {50, 50});
    EXPECT_EQ(clicks, 1);
    EXPECT_THAT(journal, ElementsAre("List.Enter", "List.BeginDrag", "List.Drag", "List.Drag", "List.Drop",
                                     "List.EndDrag", "List.Exit"));
}

TEST_F(EventSystemTest, NonInteractableButtonSwallowsTheClick) {
    GameObject& under = Element("Under", root, 0, 0, 200, 200);
    Record(under);
    GameObject& screen = Element("Screen", root, 0, 0, 200, 200, false);
    auto& group = screen.AddComponent<CanvasGroup>();
    GameObject& btnObject = Element("Btn", screen, 0, 0, 100, 100);
    auto& button = btnObject.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    // A screen fading in: still blocking, not yet interactable.
    group.SetInteractable(false);
    Tap({50, 50});
    EXPECT_EQ(clicks, 0);
    // Not even Under.Enter: the button still takes the hit, so the element below learns nothing of
    // the touch.
    EXPECT_THAT(journal, ElementsAre());
    EXPECT_FALSE(button.IsInteractable());

    group.SetInteractable(true);
    // The group's flag and the button's own flag are separate switches, and a click needs both on.
    // The tint follows the button's flag without any pointer event.
    button.SetInteractable(false);
    EXPECT_EQ(button.targetGraphic()->tint(), Button::kDisabledTint);
    Tap({50, 50});
    EXPECT_EQ(clicks, 0);

    button.SetInteractable(true);
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);

    // Not blocking: the touch goes through to what lies below.
    group.SetBlocksRaycasts(false);
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
    // The journal was not cleared in this test, so the list also proves that the three earlier
    // taps left nothing on Under.
    EXPECT_THAT(journal, ElementsAre("Under.Enter", "Under.Down", "Under.Up", "Under.Click", "Under.Exit"));
}

// ---- hover ----

TEST_F(EventSystemTest, ParentStaysEnteredWhileThePointerMovesBetweenItsChildren) {
    GameObject& region = Element("Region", root, 0, 0, 400, 200);
    Record(region);
    Record(Element("Left", region, 0, 0, 100, 100));
    Record(Element("Right", region, 200, 0, 100, 100));
    events.PointerMove(EventSystem::kMouseId, {50, 50});
    // x = 150 falls in the gap between Left (0 to 100) and Right (200 to 300), where only Region
    // is hit. Region gets no second Enter, and child events come before the parent's on both
    // entering and leaving.
    events.PointerMove(EventSystem::kMouseId, {150, 50});
    events.PointerMove(EventSystem::kMouseId, {250, 50});
    events.PointerMove(EventSystem::kMouseId, {600, 50});
    EXPECT_THAT(journal, ElementsAre("Left.Enter", "Region.Enter", "Left.Exit", "Right.Enter", "Right.Exit",
                                     "Region.Exit"));

    // The mouse keeps hovering after a click; a finger leaves when lifted.
    journal.clear();
    // y = 150 is below both children, so Region itself is pressed. The pointer was last outside at
    // x = 600, hence the new Enter.
    Tap({50, 150}, EventSystem::kMouseId);
    EXPECT_THAT(journal, ElementsAre("Region.Enter", "Region.Down", "Region.Up", "Region.Click"));
    EXPECT_TRUE(events.IsPointerOverUI(EventSystem::kMouseId));
}

// ---- drag and drop ----

// A drop region that decides on the source's end of drag, as the workbench does: it only counts
// the drop if the pointer is still over it when the drag ends.
class DropRegion : public Component, public IPointerEnterHandler, public IPointerExitHandler {
public:
    bool isOver = false;
    void OnPointerEnter(const PointerEventData&) override { isOver = true; }
    void OnPointerExit(const PointerEventData&) override { isOver = false; }
};

// A source that makes a copy of itself follow the pointer while dragged.
class DragSource : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    // Not owned. It must be set before a drag ends, because OnEndDrag reads through it unchecked.
    DropRegion* region = nullptr;
    // Read once, in OnBeginDrag, so a test has to change it before the drag starts.
    bool hideCopyFromHits = true;
    Ref<GameObject> copy;
    // One entry per finished drag, kept across drags: the region's isOver at the moment OnEndDrag
    // ran.
    std::vector<bool> overAtEnd;
    std::vector<GameObject*> releasedOver;

    void OnBeginDrag(const PointerEventData& d) override {
        GameObject& o = world().CreateObject("Copy", &transform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetSizeDelta({80, 80});
        o.AddComponent<Image>();
        if (hideCopyFromHits) o.AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
        // Places the copy under the pointer from the start; later positions come from OnDrag.
        rt.SetPosition(d.position);
        copy = &o;
    }
    void OnDrag(const PointerEventData& d) override {
        if (copy) copy->GetComponent<RectTransform>()->SetPosition(d.position);
    }
    void OnEndDrag(const PointerEventData& d) override {
        if (copy) world().Destroy(*copy);
        overAtEnd.push_back(region->isOver);
        releasedOver.push_back(d.pointerEnter);
    }
};

class DragDropTest : public EventSystemTest {
protected:
    // The source comes later, so the copy it drags draws over the region.
    GameObject& regionObject = Element("Region", root, 300, 300, 300, 300);
    GameObject& sourceObject = Element("Source", root, 0, 0, 100, 100);
    // Members are initialised in declaration order, so both objects must be declared above the
    // components added to them.
    DropRegion& region = regionObject.AddComponent<DropRegion>();
    DragSource& source = sourceObject.AddComponent<DragSource>();

    DragDropTest() { source.region = &region; }

    // The 20 px step starts the drag while still inside the 100 x 100 source; the second move then
    // jumps to the target. The pointer stays down afterwards, so the caller ends the drag with
    // PointerUp or PointerCancel.
    void DragTo(Vector2 to) {
        events.PointerDown(0, {50, 50});
        events.PointerMove(0, {50, 70});
        events.PointerMove(0, to);
    }
};

TEST_F(DragDropTest, EndOfDragArrivesBeforeTheLeaveThatLiftingTheFingerCauses) {
    DragTo({450, 450});
    EXPECT_TRUE(region.isOver) << "the copy under the pointer must not hide the region";
    EXPECT_EQ(events.Raycast({450, 450}), &regionObject);
    events.PointerUp(0, {450, 450});
    // True here and false two checks later: the source is told of the end first, and only then
    // does the lifted finger leave the region.
    EXPECT_THAT(source.overAtEnd, ElementsAre(true));
    EXPECT_THAT(source.releasedOver, ElementsAre(&regionObject));
    EXPECT_FALSE(region.isOver);
    EXPECT_FALSE(events.IsDragging(0));

    // Released outside: the region was left before the end, by the move to the release point.
    DragTo({450, 450});
    // (650, 650) is past the region's edge at 600, so isOver is already false when OnEndDrag reads
    // it.
    events.PointerUp(0, {650, 650});
    EXPECT_THAT(source.overAtEnd, ElementsAre(true, false));
}

TEST_F(DragDropTest, ACopyThatTakesHitsHidesTheRegionUnderIt) {
    source.hideCopyFromHits = false;
    DragTo({450, 450});
    // The copy has only just arrived; the next move finds it under the pointer.
    events.PointerMove(0, {455, 455});
    // The copy was created under the source, not under the region, so hitting it means the pointer
    // has left the region.
    EXPECT_FALSE(region.isOver);
    EXPECT_EQ(events.Raycast({450, 450})->name(), "Copy");
    events.PointerUp(0, {450, 450});
}

TEST_F(DragDropTest, CancelEndsTheDragWithoutADropAndLeaves) {
    Record(regionObject);
    DragTo({450, 450});
    events.PointerCancel(0);
    // A cancelled drag still gets OnEndDrag, and before Region.Exit, so isOver reads true just as
    // it does for a release over the region.
    EXPECT_THAT(source.overAtEnd, ElementsAre(true));
    EXPECT_THAT(journal, ElementsAre("Region.Enter", "Region.Exit"));
    EXPECT_FALSE(events.IsPointerDown(0));
}

TEST_F(DragDropTest, DestroyedDragSourceGetsNothingMoreAndThePointerCarriesOn) {
    DragTo({450, 450});
    world.Destroy(sourceObject);
    world.Tick(0.02f);
    // Pointer 0 is still down while the object it was dragging is gone; the move and release must
    // cope with that.
    events.PointerMove(0, {460, 460});
    events.PointerUp(0, {460, 460});
    EXPECT_FALSE(region.isOver);
    // Added only now, so the journal holds just the new tap, which shows that the same pointer id
    // works normally again.
    Record(regionObject);
    Tap({450, 450});
    EXPECT_THAT(journal,
                ElementsAre("Region.Enter", "Region.Down", "Region.Up", "Region.Click", "Region.Exit"));
}

TEST_F(EventSystemTest, TwoFingersKeepTheirOwnPresses) {
    Record(Element("A", root, 0, 0, 100, 100));
    Record(Element("B", root, 200, 0, 100, 100));
    events.PointerDown(0, {50, 50});
    events.PointerDown(1, {250, 50});
    // Lifting finger 0 completes A's click and exit while finger 1 still holds B, whose press is
    // unaffected.
    events.PointerUp(0, {50, 50});
    events.PointerUp(1, {250, 50});
    EXPECT_THAT(journal, ElementsAre("A.Enter", "A.Down", "B.Enter", "B.Down", "A.Up", "A.Click", "A.Exit",
                                     "B.Up", "B.Click", "B.Exit"));
}

// Pointer input from inside a handler would run on half-updated state.
class Reentrant : public Component, public IPointerDownHandler {
public:
    void OnPointerDown(const PointerEventData&) override {
        // Releases the same pointer whose press is being delivered. Were it accepted,
        // IsPointerDown(0) would be false after the press.
        world().Module<EventSystem>().PointerUp(0, {0, 0});
    }
};

TEST_F(EventSystemTest, InputFromInsideAHandlerIsRefusedWithAWarning) {
    Element("A", root, 0, 0, 100, 100).AddComponent<Reentrant>();
    LogCapture log;
    events.PointerDown(0, {50, 50});
    EXPECT_TRUE(events.IsPointerDown(0));
    EXPECT_EQ(log.Warnings().size(), 1u);
    // The same call from outside a handler is accepted, so the refusal ends with the dispatch.
    events.PointerUp(0, {50, 50});
    EXPECT_FALSE(events.IsPointerDown(0));
}

// ---- listeners ----

TEST(UIEventTest, ListenersRunInOrderAndChangesDuringACallWaitForTheNext) {
    UIEvent<> event;
    std::vector<int> calls;
    event.AddListener([&] { calls.push_back(1); });
    event.AddListener([&] {
        calls.push_back(2);
        // Clears the list, including the listener now running. The first Invoke still reaches 4
        // and skips the new 3; the second runs only 3, which gives 1, 2, 4, 3.
        event.RemoveAllListeners();
        event.AddListener([&] { calls.push_back(3); });
    });
    event.AddListener([&] { calls.push_back(4); });
    event.Invoke();
    event.Invoke();
    EXPECT_THAT(calls, ElementsAre(1, 2, 4, 3));
    EXPECT_THROW(event.AddListener(nullptr), std::invalid_argument);
}

TEST_F(EventSystemTest, ListenerTiedToAnOwnerStopsWhenTheOwnerIsDestroyed) {
    GameObject& b = Element("B", root, 0, 0, 100, 100);
    auto& button = b.AddComponent<Button>();
    GameObject& ownerObject = scene.CreateObject("Owner");
    // The recorder merely serves as a component to tie the listener to; its object is separate
    // from the button's.
    Component& owner = ownerObject.AddComponent<Recorder>();
    int calls = 0;
    button.onClick.AddListener(owner, [&] { ++calls; });
    Tap({50, 50});
    world.Destroy(ownerObject);
    world.Tick(0.02f);
    // The button itself is still alive and tapped again, so the count staying at 1 is due to the
    // destroyed owner alone.
    Tap({50, 50});
    EXPECT_EQ(calls, 1);
}

}  // namespace
