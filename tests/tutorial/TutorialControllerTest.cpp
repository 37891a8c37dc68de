/*
 * Checks the tutorial through what it shows and stores: the text line, the arrow's target and the
 * saved step number. A test seeds the saved step, lets Start build and inject the controller, and
 * then causes the change that step waits for, such as added units, a change of coins or a finished
 * building. Controller and assertions share the fixture's prefs, inventory and player data, so
 * results are read straight from there. The last test drives the arrow alone, without a tutorial.
 */
#include <gtest/gtest.h>

#include "data/InventoryConfig.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/GameTestWorld.h"
#include "tutorial/TutorialController.h"
#include "ui/Arrow.h"
#include "world/BuildingView.h"
#include "world/ResourcePropsElement.h"

using Game::Scripts::TutorialController;

namespace {

// A tutorial over the real inventory with a text line, a hand, an arrow on a holder, a tree and a
// rock; buildings only where a step needs one. Screens are absent: the crafting steps then only
// show their line.
class TutorialTest : public ::testing::Test {
protected:
    GameTest::GameTestWorld game;
    // SetUp binds this object, and the admin test switches a flag on it afterwards, before Start
    // creates the controller.
    Game::Configs::InventoryConfig config = GameTest::Catalogue().inventory();
    Engine::Text* text = nullptr;
    Engine::CanvasGroup* hand = nullptr;
    Game::Scripts::UI::Arrow* arrow = nullptr;
    Game::Scripts::InteractiveObjects::ResourcePropsElement* tree = nullptr;
    Game::Scripts::InteractiveObjects::ResourcePropsElement* rock = nullptr;

    void SetUp() override {
        auto& project = game.world.ProjectContainer();
        project.BindInstance<const Game::Configs::InventoryConfig>(config);
        project.BindInstance<Game::Infrastructure::IPlayerDataController>(game.data);
        project.BindInstance<Engine::Prefs>(game.prefs);
        tree = game.Spawn("Tree", {5, 0, 5}).GetComponent<Game::Scripts::InteractiveObjects::ResourcePropsElement>();
        rock = game.Spawn("Rock", {-5, 0, 5}).GetComponent<Game::Scripts::InteractiveObjects::ResourcePropsElement>();
        // Comes after both spawns, so that the tree and the rock are among the elements found in
        // the scene.
        project.BindAllFromScene<Game::Scripts::InteractiveObjects::ResourcePropsElement>(game.scene);
        Engine::GameObject& ui = game.scene.CreateObject("UI");
        Engine::GameObject& label = game.scene.CreateObject("Text", &ui.transform());
        label.AddComponent<Engine::RectTransform>();
        text = &label.AddComponent<Engine::Text>();
        Engine::GameObject& pointer = game.scene.CreateObject("Hand", &ui.transform());
        pointer.AddComponent<Engine::RectTransform>();
        hand = &pointer.AddComponent<Engine::CanvasGroup>();
        Engine::GameObject& holder = game.scene.CreateObject("Player");
        // The model is a child of the object that carries the Arrow component, so it can be hidden
        // and moved while the component itself stays active.
        Engine::GameObject& model = game.scene.CreateObject("Arrow Model", &holder.transform());
        arrow = &holder.AddComponent<Game::Scripts::UI::Arrow>();
        arrow->arrow = &model.transform();
    }
    // Builds a controller at the given step and runs it for 70 frames, after which the first test
    // expects its line to be fully opaque. A state of 0 writes no key, which stands for a fresh
    // install. The references are set before Inject, and Inject comes before the first frame, so
    // the controller has all it needs when it starts to run.
    TutorialController& Start(int state, Game::Scripts::InteractiveObjects::BuildingView* house = nullptr) {
        if (state > 0) game.prefs.SetInt("TutorialState", state);
        Engine::GameObject& o = game.scene.CreateObject("Tutorial");
        auto& tutorial = o.AddComponent<TutorialController>();
        tutorial.text = text;
        tutorial.pulseHand = hand;
        tutorial.arrow = arrow;
        if (house) tutorial.firstBuilding = house;
        game.world.ProjectContainer().Inject(tutorial);
        game.Frames(70);
        return tutorial;
    }
    // The fallback of -1 tells a missing key from a stored step, as the steps used here are
    // positive.
    int Stored() { return game.prefs.GetInt("TutorialState", -1); }
    // Compares transforms, so any component on the target's object will do as the argument.
    bool ArrowOn(const Engine::Component* target) { return arrow->_target.Get() == &target->transform(); }
    // The default items hold some wood: a step that counts units starts from none.
    void EmptyItems() {
        // TryToRemoveItem takes units until it reports failure, so both counts end at zero
        // whatever ClearItems leaves behind.
        game.inventory.ClearItems();
        for (const char* name : {"Wood", "Rock"})
            while (game.inventory.TryToRemoveItem(&game.Resource(name))) {
            }
    }
    void AddUnits(const char* resource, int n) {
        // One unit per call, so a step that listens for changes sees each count on the way: 1, 2,
        // 3 and 4 before 5.
        for (int i = 0; i < n; ++i) game.inventory.AddItem(&game.Resource(resource));
    }
};

TEST_F(TutorialTest, AFreshInstallStartsAtTheFirstStepAndAdminModeShowsAndWritesNothing) {
    Start(0);
    EXPECT_EQ(text->text(), "Craft an axe");
    EXPECT_FLOAT_EQ(text->color().a, 1.f);
    // Showing a step writes nothing. The key is written when a step ends, as when 5 becomes 6 in
    // the cobblestone test.
    EXPECT_FALSE(game.prefs.HasKey("TutorialState"));
}

TEST_F(TutorialTest, AdminBuildModeRunsNoStep) {
    config.isAdminBuilding = true;
    Start(5);
    // Ten rocks are twice what ends step 5 in normal play, so a stored 5 afterwards shows that no
    // step was listening.
    AddUnits("Rock", 10);
    game.Frames(5);
    EXPECT_EQ(text->text(), "");
    EXPECT_EQ(arrow->_target.Get(), nullptr);
    EXPECT_EQ(Stored(), 5);
}

TEST_F(TutorialTest, TheWoodSearchOfTheFourthStepRunsOnlyWithoutEnoughWood) {
    struct Case {
        int wood;
        const char* line;
        bool arrowOnTree;
    };
    // The two cases sit on either side of the limit: four wood is one short and starts the search,
    // five is enough and skips it.
    for (const Case& c : {Case{4, "Mine wood to craft pick", true}, Case{5, "Craft the pick to mine cobblestone", false}}) {
        SCOPED_TRACE(c.wood);
        EmptyItems();
        AddUnits("Wood", c.wood);
        // Writes step 4 again, so the second case does not depend on what the first one stored.
        // The arrow is shared too, so the second case also needs the first to have let go of the
        // tree.
        TutorialController& t = Start(4);
        EXPECT_EQ(text->text(), c.line);
        EXPECT_EQ(ArrowOn(tree), c.arrowOnTree);
        if (c.arrowOnTree) {
            AddUnits("Wood", 1);  // five now: on to the workbench
            EXPECT_EQ(text->text(), "Craft the pick to mine cobblestone");
        }
        // Without this, two controllers would listen to the same inventory and write to the same
        // text. The extra frame lets the removal take effect.
        game.world.Destroy(t.gameObject());
        game.Frames(1);
    }
}

TEST_F(TutorialTest, MiningCobblestoneEndsAtTheFirstChangeLeavingFiveRock) {
    Start(5);
    EXPECT_EQ(text->text(), "Mine cobblestone");
    EXPECT_TRUE(ArrowOn(rock));
    AddUnits("Rock", 4);
    EXPECT_EQ(Stored(), 5);
    // The fifth rock ends the step. No frame runs before the checks, so the new number and the
    // next line must both be set during this call.
    AddUnits("Rock", 1);
    EXPECT_EQ(Stored(), 6);
    EXPECT_EQ(text->text(), "Craft sword");
}

TEST_F(TutorialTest, BuildingTheHouseWaitsForTheWoodItStillNeedsThenForItsCompletion) {
    Engine::GameObject& site = game.scene.CreateObject("House");
    auto& house = site.AddComponent<Game::Scripts::InteractiveObjects::BuildingView>();
    house.price.resource = &game.Resource("Wood");
    house.price.number = 6;
    EmptyItems();
    Start(2, &house);
    EXPECT_EQ(text->text(), "get wood to build");
    EXPECT_TRUE(ArrowOn(tree));
    // Five of the six wood needed: the line must stay, and only the sixth unit may move the arrow
    // from the tree to the site.
    AddUnits("Wood", 5);
    EXPECT_EQ(text->text(), "get wood to build");
    AddUnits("Wood", 1);
    EXPECT_EQ(text->text(), "Build your house");
    EXPECT_TRUE(ArrowOn(&house));
    // Raised by hand in place of real building work; the step listens for this event alone once
    // the wood is there.
    house.onComplete.Invoke();
    EXPECT_EQ(Stored(), 3);
    EXPECT_EQ(text->text(), "open new location");
}

// A game started again at the house step: the wood may already be in hand (no change to wait for),
// or the house finished in the frame the game was left.
TEST_F(TutorialTest, TheHouseStepStartedAgainWithTheWoodInHandShowsTheSiteAndEndsWithIt) {
    Engine::GameObject& site = game.scene.CreateObject("House");
    auto& house = site.AddComponent<Game::Scripts::InteractiveObjects::BuildingView>();
    house.price.resource = &game.Resource("Wood");
    house.price.number = 6;
    EmptyItems();
    // The full price is in hand before the controller exists, so no inventory change will follow.
    // The step has to compare the count as it starts.
    AddUnits("Wood", 6);
    Start(2, &house);
    EXPECT_EQ(text->text(), "Build your house");
    EXPECT_TRUE(ArrowOn(&house));
    // Falling back to zero must not reopen the wood search, since paying for the house uses up the
    // wood.
    EmptyItems();  // paid in
    house.onComplete.Invoke();
    EXPECT_EQ(Stored(), 3);
    EXPECT_EQ(text->text(), "open new location");
}

TEST_F(TutorialTest, TheHouseStepStartedAgainWithTheHouseBuiltMovesOnAtOnce) {
    Engine::GameObject& site = game.scene.CreateObject("House");
    auto& house = site.AddComponent<Game::Scripts::InteractiveObjects::BuildingView>();
    // onComplete is not invoked in this test, so this flag alone can tell the step that the house
    // is finished.
    house.isDone = true;
    Start(2, &house);
    EXPECT_EQ(Stored(), 3);
    EXPECT_EQ(text->text(), "open new location");
}

TEST_F(TutorialTest, KillingAZombieEndsAtTheFirstCoinChangeAndAfterTheLastStepNothingRuns) {
    Start(7);
    EXPECT_EQ(text->text(), "Kill the enemy");
    game.data.IncrementMoney(-1);  // any change, whatever its cause
    EXPECT_EQ(Stored(), 8);

    // The first controller goes before the second starts, because both would use the same text,
    // arrow and prefs. The text is cleared by hand so that a line written by the second one would
    // show.
    game.world.Destroy(game.scene.FindObjectOfType<TutorialController>()->gameObject());
    game.Frames(1);
    text->SetText("");
    // The ninth step is the last, so a stored 10 means that the tutorial is over.
    Start(10);
    EXPECT_EQ(text->text(), "");
    EXPECT_EQ(arrow->_target.Get(), nullptr);
    EXPECT_EQ(Stored(), 10);
}

TEST(ArrowTest, FloatsOneUnitTowardItsTargetAndClearsOnceOnTheDisableStream) {
    GameTest::GameTestWorld game;
    Engine::GameObject& holder = game.scene.CreateObject("Holder");
    Engine::GameObject& model = game.scene.CreateObject("Model", &holder.transform());
    auto& arrow = holder.AddComponent<Game::Scripts::UI::Arrow>();
    arrow.arrow = &model.transform();
    Engine::GameObject& target = game.scene.CreateObject("Target");
    // The target is 5 units from the holder at the origin (3, 4, 5 triangle), so one unit toward
    // it is (0.6, 0, 0.8), the position expected below.
    target.transform().SetPosition({3, 0, 4});
    game.Frames(1);
    EXPECT_FALSE(model.activeSelf());

    Engine::Subject<Engine::Unit> gone;
    arrow.SetTarget(&target.transform(), gone);
    game.Frames(1);
    EXPECT_TRUE(model.activeSelf());
    EXPECT_NEAR(Engine::Vector3::Distance(model.transform().position(), {0.6f, 0, 0.8f}), 0, 1e-4f);
    gone.OnNext();
    EXPECT_EQ(arrow._target.Get(), nullptr);
    // Set without a stream this time, so the earlier subscription is the only thing that could
    // still clear the target. The check after the next event shows that it ended after one use.
    arrow.SetTarget(&target.transform());
    gone.OnNext();  // the second event finds nobody listening
    EXPECT_EQ(arrow._target.Get(), &target.transform());

    // Standing on the target: the model sits at the holder itself.
    holder.transform().SetPosition({3, 0, 4});
    // At distance zero there is no direction to scale to one unit, so the offset has to come out
    // as zero and not as a division by zero.
    game.Frames(1);
    EXPECT_NEAR(Engine::Vector3::Distance(model.transform().position(), {3, 0, 4}), 0, 1e-4f);
}

}  // namespace
