/*
 * Plays whole levels made of building sites and checks how the builder pays for them, what is
 * saved and what a finished site sets off. A test first edits the price table or the saved values,
 * then StartLevel writes the scene, starts the game and loads the level, and the test moves the
 * builder into a site's trigger and ticks the world. Results are read from the site's view and
 * board, the prefs, the recorded camera requests and the calls caught by FakeSpawner. Tick runs
 * frames of 1/60 s, while tests that count single payments use world.Tick(0.02f).
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "characters/BuilderController.h"
#include "data/BalanceConfig.h"
#include "enemies/IEnemySpawner.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/di/Installer.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "support/LevelTestWorld.h"
#include "world/BuildingView.h"
#include "world/BuildingZone.h"
#include "world/CameraController.h"

namespace {

using Game::Scripts::CameraController;
using Game::Scripts::Character::BuilderController;
using Game::Scripts::InteractiveObjects::Building;
using Game::Scripts::InteractiveObjects::BuildingView;
using Game::Scripts::InteractiveObjects::BuildingZone;

// Records what zones ask for instead of making enemies.
class FakeSpawner final : public Game::Scripts::InteractiveObjects::IEnemySpawner {
public:
    // One request as it arrived. The bounds are kept by object name, so the record stays readable
    // after the level's objects are gone, and an empty name means that no bounds were passed.
    struct Call {
        std::string bounds;
        int number;
        Game::Scripts::Character::CharacterData data;
        float time;
    };
    std::vector<Call> calls;
    // Not owned. It supplies the time stamp of a call, which stays 0 while this is null.
    Engine::World* world = nullptr;

    // Gives subscribers a valid stream, but nothing in this fake ever emits on it.
    Engine::Observable<Engine::Unit>& OnEnemyDead() override { return dead_; }
    void Spawn(Engine::Collider* bounds, std::int32_t number,
               Game::Scripts::Character::CharacterData data) override {
        calls.push_back({bounds ? bounds->gameObject().name() : "", number, data, world ? world->time() : 0});
    }

    // The installer is created from the scene text by its type name, so a test cannot hand it a
    // spawner directly. This pointer carries the fixture's spawner across.
    static FakeSpawner* current;

private:
    Engine::Subject<Engine::Unit> dead_;
};
FakeSpawner* FakeSpawner::current = nullptr;

class FakeSpawnerInstaller final : public Engine::MonoInstaller {
public:
    // Dereferences the current spawner, so the fixture must have set it before a level loads.
    void InstallBindings(Engine::Container& c) override {
        c.BindInstance<Game::Scripts::InteractiveObjects::IEnemySpawner>(*FakeSpawner::current);
    }
};

}  // namespace

// Registers the type under the name that the scene text in StartLevel uses for it.
BLOCKSTEAD_COMPONENT(FakeSpawnerInstaller)

namespace {

// A level scene with a camera controller, a builder volume off to the side and the sites given.
class BuildingTest : public LevelTestWorld {
protected:
    FakeSpawner spawner;
    std::vector<Engine::Transform*> looks;
    std::vector<Engine::Transform*> observes;
    Engine::CompositeDisposable subs;

    void SetUp() override {
        LevelTestWorld::SetUp();
        FakeSpawner::current = &spawner;
        spawner.world = &world;
        // Tests change these entries by position: 0 is MainTear1 and 1 is ZoneStone. An entry
        // holds the building, the resource with its number of units, and the coins, so the house
        // costs 4 units and 3 coins, and the zone costs 2 units and no coins.
        auto& houses = configs.mutableBalance().additiveHouses;
        houses.clear();
        houses.push_back({Building::MainTear1, {Resource(0), 4}, 3});
        houses.push_back({Building::ZoneStone, {Resource(0), 2}, 0});
    }
    // The subscriptions go first, while the level they listen to still exists. Clearing the
    // pointer keeps a later level from binding a spawner that died with this fixture.
    void TearDown() override {
        subs.Dispose();
        FakeSpawner::current = nullptr;
        LevelTestWorld::TearDown();
    }

    // Writes the scene text of one site. The references inside are full paths under "World", so
    // the site must be placed there and its name must be unique in the level. `extra` is pasted
    // into the view component after its last field and therefore has to begin with a comma. The
    // trigger reaches 2 units to either side of x and from 0 to 2 in height, so a builder at (x,
    // 0.5, 0) stands inside it, and sites placed 10 apart do not overlap.
    static std::string Site(const std::string& name, const std::string& type, const std::string& extra = "",
                            const std::string& view = "BuildingView", float x = 0) {
        const std::string at = "World/" + name;
        return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
               R"(, 0, 0], "components": [
            {"type": "BoxCollider", "size": [4, 2, 4], "center": [0, 1, 0], "isTrigger": true},
            {"type": ")" +
               view + R"(", "priceText": ")" + at + R"(/Board/Price", "foldPriceText": ")" + at +
               R"(/Board/Gold", "icon": ")" + at + R"(/Board/Icon", "building": ")" + at +
               R"(/Building", "isCameraTarget": true)" + extra + R"(},
            {"type": "BuildingStateDataController", "typeOfBuilding": ")" +
               type + R"("}],
          "children": [
            {"name": "Board", "children": [{"name": "Price", "components": [{"type": "Text"}]},
                                           {"name": "Gold", "components": [{"type": "Text"}]},
                                           {"name": "Icon", "components": [{"type": "Image"}]}]},
            {"name": "Building", "active": false},
            {"name": "Barrier"},
            {"name": "Bounds", "position": [0, 0, 20], "components": [{"type": "BoxCollider", "isTrigger": true}]}]})";
    }

    // `beforeLevel` runs once the main scene is live and the level is requested but not yet loaded.
    void StartLevel(const std::string& sites, const std::function<void()>& beforeLevel = {}) {
        // The builder waits at x = 50, outside the sites' triggers, so nothing is paid until a
        // test moves it. The level is written in full before the game starts, because loading
        // reads it from there.
        const std::string scene = R"({"objects": [
            {"name": "Level", "components": [{"type": "FakeSpawnerInstaller"}, {"type": "LevelSceneInstaller"}],
             "children": [
               {"name": "Camera", "components": [{"type": "CameraController"}]},
               {"name": "Builder", "position": [50, 0, 0],
                "components": [{"type": "SphereCollider", "isTrigger": true}, {"type": "BuilderController"}]}]},
            {"name": "World", "children": [)" +
                                  sites + "]}]}";
        // Whichever level the saved counter picks.
        for (const char* name : {"A", "B", "C"}) WriteScene(name, scene);
        StartGame();
        if (beforeLevel) beforeLevel();
        // This tick loads the level. The camera exists only afterwards, so requests made during
        // the loading itself are not in `looks` or `observes`.
        Tick();
        Camera().OnCameraLook().Subscribe([this](Engine::Transform* t) { looks.push_back(t); }).AddTo(subs);
        Camera()
            .OnCameraObserve()
            .Subscribe([this](Engine::Transform* t) { observes.push_back(t); })
            .AddTo(subs);
    }

    // Needs a loaded level: `at` throws when there is none. Find and the lookups built on it
    // dereference their result, so a path or component that does not exist must not be asked for.
    Engine::Scene& Level() { return *world.GetSceneByName(LevelScenes().at(0)); }
    Engine::GameObject& Find(const std::string& path) { return *Level().Find(path); }
    CameraController& Camera() { return *Find("Level/Camera").GetComponent<CameraController>(); }
    BuildingView& View(const std::string& name) {
        return *Find("World/" + name).GetComponent<BuildingView>();
    }
    BuilderController& Builder() { return *Find("Level/Builder").GetComponent<BuilderController>(); }
    void MoveBuilderTo(Engine::Vector3 p) { Find("Level/Builder").transform().SetPosition(p); }
    void Give(std::size_t resource, int units) {
        for (int i = 0; i < units; ++i) Inventory().AddItem(Resource(resource));
    }
    int Held(std::size_t resource) { return Inventory().Items().CountOf(Resource(resource)); }
    std::string Board(const std::string& site, const char* text) {
        return Find("World/" + site + "/Board/" + text).GetComponent<Engine::Text>()->text();
    }
};

TEST_F(BuildingTest, PaymentsWaitTheWarmUpThenSpeedUpToFourStepsAPhysicsStep) {
    // The price is far above what the test pays, so the site cannot complete and cut the sequence
    // short. The change must come before StartLevel, since the site takes its price while the
    // level loads.
    configs.mutableBalance().additiveHouses[0] = {Building::MainTear1, {Resource(0), 200}, 0};
    StartLevel(Site("House", "MainTear1"));
    Give(0, 300);
    MoveBuilderTo({0, 0.5f, 0});
    // One physics step per frame, so each frame shows one tick's payment.
    std::vector<int> paid;
    int before = View("House").price.number;
    int firstPaidFrame = -1;
    // Seventy frames are 1.4 s, enough for the 1.2 s warm-up and the six payments that follow.
    for (int frame = 0; frame < 70 && paid.size() < 6; ++frame) {
        world.Tick(0.02f);
        const int now = View("House").price.number;
        if (now != before && firstPaidFrame < 0) firstPaidFrame = frame;
        // From the first payment on, every frame is recorded, so a frame that paid nothing would
        // show up as a 0 in the list.
        if (firstPaidFrame >= 0) paid.push_back(before - now);
        before = now;
    }
    // 1.2 s of warm-up at 0.02 s a frame, counted from the entering step.
    EXPECT_GE(firstPaidFrame, 59);
    EXPECT_LE(firstPaidFrame, 62);
    // The payment grows by one a step and stops growing at four.
    EXPECT_EQ(paid, (std::vector<int>{1, 2, 3, 4, 4, 4}));
}

TEST_F(BuildingTest, CoinsAndUnitsArePaidIndependently) {
    struct Case {
        int wood, coins;
        int owedUnits, owedCoins;
    };
    // Each price is 4 wood and 3 coins; the player always holds its 3 starting wood too.
    const std::vector<Case> cases{{0, 10, 1, 0}, {10, 0, 0, 3}, {0, 1, 1, 2}};
    std::string sites;
    for (std::size_t i = 0; i < cases.size(); ++i)
        sites += (i ? "," : "") + Site("House" + std::to_string(i), "MainTear1", "", "BuildingView",
                                       static_cast<float>(i) * 10.f);
    StartLevel(sites);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const std::string name = "House" + std::to_string(i);
        SCOPED_TRACE(name);
        Inventory().ClearItems();
        Give(0, c.wood);
        // Money can only be changed by a difference, so this adds what is missing to the wanted
        // sum. After the first case 10 - 3 = 7 coins are left, and the second case adds 0 - 7 to
        // reach none.
        Data().IncrementMoney(c.coins - Data().Money());
        MoveBuilderTo({static_cast<float>(i) * 10.f, 0.5f, 0});
        // Three seconds leave ample time after the warm-up, so whatever is still owed is owed for
        // lack of means.
        Tick(180);
        EXPECT_EQ(View(name).price.number, c.owedUnits);
        EXPECT_EQ(View(name).goldPrice, c.owedCoins);
        EXPECT_EQ(Board(name, "Price"), std::to_string(c.owedUnits));
        EXPECT_EQ(Board(name, "Gold"), std::to_string(c.owedCoins));
        // One half of the price left open is enough to keep the site unfinished.
        EXPECT_FALSE(View(name).isDone);
    }
}

TEST_F(BuildingTest, ALiveCompletionShowsTheBuildingSavesItAnnouncesItAndTurnsTheCamera) {
    StartLevel(Site("House", "MainTear1"));
    std::vector<Building> done;
    Events().OnBuildingComplete().Subscribe([&](Building b) { done.push_back(b); }).AddTo(subs);
    // One wood on top of the three at the start, with three coins, is exactly the price. That is
    // why both the wood and the money must end at zero.
    Give(0, 1);
    Data().IncrementMoney(3);
    EXPECT_EQ(Board("House", "Price"), "4");
    EXPECT_EQ(Board("House", "Gold"), "3");
    MoveBuilderTo({0, 0.5f, 0});
    Tick(120);

    BuildingView& v = View("House");
    EXPECT_TRUE(v.isDone);
    EXPECT_TRUE(Find("World/House/Building").activeSelf());
    EXPECT_FALSE(Find("World/House/Board").activeSelf());
    EXPECT_FALSE(Find("World/House").GetComponent<Engine::Collider>()->enabled());
    EXPECT_EQ(done, std::vector<Building>{Building::MainTear1});
    // The key is the number of the saved level followed by the name of the building, so this is
    // MainTear1 in level 0.
    EXPECT_EQ(prefs.GetInt("0MainTear1"), 1);
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_EQ(looks[0], &Find("World/House").transform());
    EXPECT_TRUE(Camera().IsObserve);
    EXPECT_EQ(Data().Money(), 0);
    EXPECT_EQ(Held(0), 0);
}

TEST_F(BuildingTest, ASavedCompletionRestoresQuietlyButStillAnnouncesItself) {
    prefs.SetInt("0MainTear1", 1);
    std::vector<Building> done;
    // Subscribed before the level exists, as the admin controller and helpers are.
    StartLevel(Site("House", "MainTear1"), [&] {
        Events().OnBuildingComplete().Subscribe([&](Building b) { done.push_back(b); }).AddTo(subs);
    });
    Tick(400);
    EXPECT_TRUE(View("House").isDone);
    EXPECT_TRUE(Find("World/House/Building").activeSelf());
    EXPECT_EQ(done, std::vector<Building>{Building::MainTear1});
    EXPECT_TRUE(looks.empty());
    EXPECT_FALSE(Camera().IsObserve);
}

// A game left halfway through paying: what left the player is saved with the site in the same tick,
// and the next start owes only the rest.
TEST_F(BuildingTest, WhatIsPaidIntoASiteIsSavedAsItIsPaid) {
    StartLevel(Site("House", "MainTear1"));
    Inventory().ClearItems();  // the 3 starting wood stay
    Data().IncrementMoney(1 - Data().Money());
    MoveBuilderTo({0, 0.5f, 0});
    Tick(180);
    ASSERT_EQ(View("House").price.number, 1);
    ASSERT_EQ(View("House").goldPrice, 2);
    // The default of -1 keeps a key that was never written apart from a saved 0. Of 4 wood 3 were
    // paid, and of 3 coins 1.
    EXPECT_EQ(prefs.GetInt("0MainTear1.paid", -1), 3);
    EXPECT_EQ(prefs.GetInt("0MainTear1.paidCoins", -1), 1);
}

TEST_F(BuildingTest, ASiteStartedAgainOwesOnlyWhatWasNotPaidAndForgetsThePaymentsOnceDone) {
    prefs.SetInt("0MainTear1.paid", 3);
    prefs.SetInt("0MainTear1.paidCoins", 1);
    prefs.SetInt("0ZoneStone.paid", 99);  // more than the price (lowered since): owed nothing
    StartLevel(Site("House", "MainTear1") + "," + Site("Gate", "ZoneStone", "", "BuildingView", 30));
    // What is owed is the price less the saved payments: 4 - 3 = 1 unit and 3 - 1 = 2 coins.
    EXPECT_EQ(View("House").price.number, 1);
    EXPECT_EQ(View("House").goldPrice, 2);
    EXPECT_EQ(Board("House", "Price"), "1");
    EXPECT_EQ(Board("House", "Gold"), "2");
    // Paid 99 against a price of 2, the site owes nothing and finishes at start without the
    // builder. Unlike a site that was free from the beginning, its completion is saved.
    EXPECT_TRUE(View("Gate").isDone);
    EXPECT_EQ(prefs.GetInt("0ZoneStone"), 1);

    // Two coins and one of the three starting wood cover the rest.
    Data().IncrementMoney(2 - Data().Money());
    MoveBuilderTo({0, 0.5f, 0});
    Tick(180);
    EXPECT_TRUE(View("House").isDone);
    EXPECT_EQ(prefs.GetInt("0MainTear1"), 1);
    // The completion key alone now tells the state, and the payment keys are removed.
    EXPECT_FALSE(prefs.HasKey("0MainTear1.paid"));
    EXPECT_FALSE(prefs.HasKey("0MainTear1.paidCoins"));
    EXPECT_FALSE(prefs.HasKey("0ZoneStone.paid"));
}

TEST_F(BuildingTest, ACompletionSavedForAnEarlierLevelDoesNotCount) {
    prefs.SetInt("0MainTear1", 1);
    // With the saved level at 1 the site looks for keys that begin with 1, so the entry of level 0
    // does not match and the full price is owed.
    prefs.SetInt("Level", 1);
    StartLevel(Site("House", "MainTear1"));
    EXPECT_FALSE(View("House").isDone);
    EXPECT_EQ(View("House").price.number, 4);
}

TEST_F(BuildingTest, AFreeSiteShowsBuiltButIsNeitherAnnouncedNorSaved) {
    // A price of zero on both halves. The site is built as soon as it starts, without a payment
    // that could trigger the saving and the event.
    configs.mutableBalance().additiveHouses[0] = {Building::MainTear1, {Resource(0), 0}, 0};
    std::vector<Building> done;
    StartLevel(Site("House", "MainTear1"), [&] {
        Events().OnBuildingComplete().Subscribe([&](Building b) { done.push_back(b); }).AddTo(subs);
    });
    EXPECT_TRUE(View("House").isDone);
    EXPECT_TRUE(done.empty());
    EXPECT_FALSE(prefs.HasKey("0MainTear1"));
}

TEST_F(BuildingTest, AZoneOpensItsAreaTurnsTheCameraTwiceAndSpawnsAfterItsDelay) {
    StartLevel(Site("Gate", "ZoneStone",
                    R"(, "bounds": "World/Gate/Bounds", "number": 3, "delay": 1.5,
                       "data": {"StartHp": 40, "CurrentHp": 40, "view": 2},
                       "onComplete": [{"target": "World/Gate/Barrier", "active": false}])",
                    "BuildingZone"));
    // Starting the level may already have reported something, so only the difference counts.
    const std::size_t reportsBefore = reported.size();
    MoveBuilderTo({0, 0.5f, 0});
    // The zone costs 2 wood, which the starting wood covers. Stopping on the tick in which it is
    // done makes doneAt exact to one tick, as the delay is measured from there.
    for (int i = 0; i < 300 && !View("Gate").isDone; ++i) Tick();
    ASSERT_TRUE(View("Gate").isDone);
    const float doneAt = world.time();

    ASSERT_EQ(looks.size(), 2u);
    EXPECT_EQ(looks[0], &Find("World/Gate").transform());
    EXPECT_EQ(looks[1], &Find("World/Gate/Bounds").transform()) << "the camera ends on the opened area";
    EXPECT_FALSE(Find("World/Gate/Barrier").activeSelf());
    EXPECT_EQ(reported.size(), reportsBefore + 1) << "opening a zone reports a level start";
    EXPECT_TRUE(spawner.calls.empty());
    // Two seconds, longer than the delay of 1.5 s. The tolerance below is three ticks of 1/60 s.
    Tick(120);
    ASSERT_EQ(spawner.calls.size(), 1u);
    EXPECT_EQ(spawner.calls[0].bounds, "Bounds");
    EXPECT_EQ(spawner.calls[0].number, 3);
    EXPECT_EQ(spawner.calls[0].data.StartHp, 40);
    EXPECT_EQ(spawner.calls[0].data.view, 2);
    EXPECT_NEAR(spawner.calls[0].time - doneAt, 1.5f, 0.05f);
}

TEST_F(BuildingTest, ARestoredZoneStillSpawnsUnlessItIsToldNotTo) {
    // Both zones are of the same type and share this key, so the one value restores the two of
    // them.
    prefs.SetInt("0ZoneStone", 1);
    StartLevel(Site("Gate", "ZoneStone", R"(, "bounds": "World/Gate/Bounds", "number": 2)", "BuildingZone") +
               "," +
               Site("Quiet", "ZoneStone",
                    R"(, "bounds": "World/Quiet/Bounds", "number": 5, "isSpawnAfterStart": false)",
                    "BuildingZone", 10));
    Tick(90);
    ASSERT_EQ(spawner.calls.size(), 1u);
    // The number tells the zones apart: 2 belongs to Gate and 5 to Quiet, which was told not to
    // spawn.
    EXPECT_EQ(spawner.calls[0].number, 2);
    EXPECT_TRUE(looks.empty());
    EXPECT_TRUE(View("Quiet").isDone);
}

// The tutorial starts after the zones it keeps quiet, and says so in its first frame: a restored zone
// told before its delay is up stays empty.
TEST_F(BuildingTest, ARestoredZoneToldNotToSpawnBeforeItsDelayStaysEmpty) {
    prefs.SetInt("0ZoneStone", 1);
    StartLevel(Site("Gate", "ZoneStone", R"(, "bounds": "World/Gate/Bounds", "number": 2)", "BuildingZone"));
    ASSERT_TRUE(View("Gate").isDone);
    // The flag is changed after the zone was restored and still counts, so it has to be read when
    // the delay ends. The cast is unchecked and relies on Site having been given "BuildingZone" as
    // the view.
    static_cast<BuildingZone&>(View("Gate")).isSpawnAfterStart = false;
    Tick(90);
    EXPECT_TRUE(spawner.calls.empty());
}

// The camera lock, apart from any building.
TEST_F(BuildingTest, EveryCameraRequestLocksForFiveSecondsOfItsOwnAndTheFirstReleaseWins) {
    // No sites are needed: the empty text leaves "World" without children. The builder's transform
    // serves merely as something to look at.
    StartLevel("");
    Engine::Transform& t = Find("Level/Builder").transform();
    // A completion with an observation point asks twice in the same frame.
    Camera().OnCameraLook().OnNext(&t);
    Camera().OnCameraObserve().OnNext(&t);
    EXPECT_TRUE(Camera().IsObserve);
    Tick(180);  // 3 s
    Camera().OnCameraLook().OnNext(&t);
    // 180 + 119 = 299 ticks, one short of the 300 that make five seconds. Two more ticks go past
    // it.
    Tick(119);
    EXPECT_TRUE(Camera().IsObserve) << "just before five seconds";
    Tick(2);
    EXPECT_FALSE(Camera().IsObserve)
        << "the first lock's release clears the flag though a later lock is pending";
    // The later request came at 3 s, so its own release is due at 8 s, or tick 480. This runs to
    // tick 491 and shows that nothing turns the flag back on.
    Tick(60 * 3 + 10);
    EXPECT_FALSE(Camera().IsObserve);
}

TEST_F(BuildingTest, WhileTheCameraIsBusyEveryTickPaysOneStepAndReArmsTheWarmUp) {
    configs.mutableBalance().additiveHouses[0] = {Building::MainTear1, {Resource(0), 200}, 0};
    StartLevel(Site("House", "MainTear1"));
    Give(0, 300);
    MoveBuilderTo({0, 0.5f, 0});
    // 65 steps of 0.02 s are 1.3 s, just over the warm-up of 1.2 s, so payments have begun.
    for (int i = 0; i < 65; ++i) world.Tick(0.02f);  // past the warm-up
    const int before = View("House").price.number;
    ASSERT_LT(before, 200);
    Camera().OnCameraLook().OnNext(&Find("World/House").transform());
    world.Tick(0.02f);
    // The builder was already paying more than one unit a step. The camera request drops it back
    // to a single unit and sets the delay to the full 1.2 s.
    EXPECT_EQ(before - View("House").price.number, 1);
    EXPECT_FLOAT_EQ(Builder().delay, 1.2f);
    // 30 steps are 0.6 s, half of the new warm-up, so no second payment may appear yet.
    for (int i = 0; i < 30; ++i) world.Tick(0.02f);
    EXPECT_EQ(before - View("House").price.number, 1) << "held back by the re-armed warm-up";
}

TEST_F(BuildingTest, LeavingAndComingBackRestartsTheWarmUp) {
    configs.mutableBalance().additiveHouses[0] = {Building::MainTear1, {Resource(0), 200}, 0};
    StartLevel(Site("House", "MainTear1"));
    Give(0, 300);
    MoveBuilderTo({0, 0.5f, 0});
    for (int i = 0; i < 80; ++i) world.Tick(0.02f);
    MoveBuilderTo({50, 0, 0});
    // Physics needs a step with the builder outside to notice that it left. Moving it away and
    // back between two ticks would go unseen and the warm-up would not restart.
    world.Tick(0.02f);
    const int before = View("House").price.number;
    MoveBuilderTo({0, 0.5f, 0});
    // 55 steps are 1.1 s, still inside the 1.2 s. The ten steps after them bring the time to 1.3
    // s, past its end.
    for (int i = 0; i < 55; ++i) world.Tick(0.02f);
    EXPECT_EQ(View("House").price.number, before) << "no payment inside the new warm-up";
    for (int i = 0; i < 10; ++i) world.Tick(0.02f);
    EXPECT_LT(View("House").price.number, before);
}

}  // namespace

namespace {

TEST_F(BuildingTest, ALevelPlacingASiteWithoutAPriceIsRefusedAtLoadNamingTheSite) {
    // Removes the ZoneStone price, the second entry added in SetUp.
    configs.mutableBalance().additiveHouses.erase(configs.mutableBalance().additiveHouses.begin() + 1);
    Engine::LogCapture log;
    const std::string scene =
        R"({"objects": [{"name": "World", "children": [)" + Site("Gate", "ZoneStone") + "]}]}";
    // StartLevel is no use here: it fetches the camera from the loaded level, and this level never
    // loads.
    for (const char* name : {"A", "B", "C"}) WriteScene(name, scene);
    StartGame();
    Tick(2);
    EXPECT_TRUE(LevelScenes().empty());
    bool named = false;
    // The place, the type and the table must appear together in one warning. Three warnings with
    // one of the names each would not do.
    for (const std::string& w : log.Warnings())
        named =
            named || (w.find("World/Gate") != std::string::npos && w.find("ZoneStone") != std::string::npos &&
                      w.find("additiveHouses") != std::string::npos);
    EXPECT_TRUE(named);
}

// A site of `Site` that names the balance table `table`, as the level generator writes level 2's.
std::string NamingTable(std::string site, const std::string& table) {
    const std::string key = R"("type": "BuildingStateDataController", )";
    site.insert(site.find(key) + key.size(), R"("balanceConfig": ")" + table + R"(", )");
    return site;
}

TEST_F(BuildingTest, ASiteNamingALevelTableIsPricedFromItAndTheOthersFromTheGames) {
    // Starts from the game's own table and replaces just the house prices: 9 units of another
    // resource and 7 coins.
    Game::Configs::BalanceConfig dear = configs.balance();
    dear.additiveHouses = {{Building::MainTear1, {Resource(1), 9}, 7}};
    // The table must be known under its name before the level that refers to it is loaded.
    configs.AddLevelBalance("dear", dear);
    StartLevel(NamingTable(Site("Dear", "MainTear1"), "dear") + "," +
               Site("Plain", "MainTear1", "", "BuildingView", 10));
    EXPECT_EQ(View("Dear").price.resource, Resource(1));
    EXPECT_EQ(View("Dear").price.number, 9);
    EXPECT_EQ(View("Dear").goldPrice, 7);
    EXPECT_EQ(Board("Dear", "Price"), "9");
    // Same building type in the same level, yet it keeps the game's price of 4 units and 3 coins,
    // so the named table applies to its own site only.
    EXPECT_EQ(View("Plain").price.number, 4);
    EXPECT_EQ(View("Plain").goldPrice, 3);
}

// A level's site naming a balance table, and why the level is refused.
struct TableRefusal {
    const char* table;
    const char* why;
};
// googletest finds this function by argument type and uses it to print the parameter. Without it,
// the messages would show the raw bytes of the struct.
void PrintTo(const TableRefusal& c, std::ostream* os) { *os << c.table; }
// Adds the parameter to the building fixture, so its helpers and price table are there for each
// refused case.
class BuildingTableRefusalTest : public BuildingTest, public ::testing::WithParamInterface<TableRefusal> {};

TEST_P(BuildingTableRefusalTest, TheLevelIsRefusedAtLoadSayingWhy) {
    Game::Configs::BalanceConfig housesOnly = configs.balance();
    // Prices MainTear1 and nothing else, so a ZoneStone site that names this table has no price in
    // it.
    housesOnly.additiveHouses = {{Building::MainTear1, {Resource(1), 9}, 7}};
    configs.AddLevelBalance("houses", housesOnly);
    Engine::LogCapture log;
    const std::string scene = R"({"objects": [{"name": "World", "children": [)" +
                              NamingTable(Site("Gate", "ZoneStone"), GetParam().table) + "]}]}";
    for (const char* name : {"A", "B", "C"}) WriteScene(name, scene);
    StartGame();
    Tick(2);
    EXPECT_TRUE(LevelScenes().empty());
    // `why` is looked for as part of the log, so it need not be the whole message.
    EXPECT_TRUE(log.Contains(GetParam().why));
}

// The last argument names each case after its table. Such names must be unique and made of
// letters, digits or underscores, which limits what a new case may use as its table name.
INSTANTIATE_TEST_SUITE_P(
    Tables, BuildingTableRefusalTest,
    ::testing::Values(
        TableRefusal{"nowhere", "unknown balance table \"nowhere\""},
        // A table that prices the houses only.
        TableRefusal{"houses",
                     "site \"World/Gate\" (ZoneStone) has no price in the additiveHouses of the balance table "
                     "\"houses\""}),
    [](const ::testing::TestParamInfo<TableRefusal>& info) { return std::string(info.param.table); });

}  // namespace
