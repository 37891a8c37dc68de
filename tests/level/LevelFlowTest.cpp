/*
 * Follows a level from the saved number to a loaded scene, the load counter and the analytics
 * report, then covers chunk activation and the event's contents. Level chooses the scene, while
 * RealLevel counts loads and so also grows on a restart. A request raises the loaded event at
 * once, but scenes are swapped only in later frames, so the tests check some things before Tick
 * and others after it. Config and prefs must be set before StartGame, which already requests the
 * first load.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "level/AnalyticksController.h"
#include "level/ChunkController.h"
#include "support/LevelTestWorld.h"
#include "level/SceneController.h"
#include "engine/analytics/AnalyticsEvent.h"

namespace {

using Engine::Analytics::AnalyticsEvent;

// Sits in the main scene and writes down the level flow as it happens, seen from its collaborators'
// side: it subscribes while being wired, before any start-up hook runs.
class LevelFlowProbe final : public Engine::Component {
public:
    // Shared because the scene creates the probe and a test has no other way to hand it the
    // vector. The callbacks write through it unchecked, so it must be set before a main scene with
    // a probe starts.
    static inline std::vector<std::string>* journal = nullptr;

    void Inject(Engine::Container& c) override {
        auto* events = c.Resolve<Harrowmede::Infrastructure::LevelEvents>();
        auto* prefs = c.Resolve<Engine::Prefs>();
        auto* client = c.Resolve<Engine::Analytics::IAnalyticsClient>();
        // Both callbacks read RealLevel when the event arrives, not when they subscribe. The
        // number in each entry therefore shows whether the load had been counted by then.
        events->OnLevelLoaded()
            .Subscribe([prefs] {
                journal->push_back("loaded, RealLevel " + std::to_string(prefs->GetInt("RealLevel")));
            })
            .AddTo(*this);
        client->OnReported()
            .Subscribe([prefs](const AnalyticsEvent& e) {
                journal->push_back("reported " + e.name + ", RealLevel " +
                                   std::to_string(prefs->GetInt("RealLevel")));
            })
            .AddTo(*this);
    }
};

// The key must be present and hold an int32_t; std::get throws on another type.
int IntParam(const AnalyticsEvent& e, const std::string& key) {
    return std::get<int32_t>(*e.Find(key));
}

class LevelFlowTest : public LevelTestWorld {};

}  // namespace

BLOCKSTEAD_COMPONENT(LevelFlowProbe)

TEST_F(LevelFlowTest, FreshInstallLoadsTheFirstSceneThenCountsThenReports) {
    std::vector<std::string> journal;
    LevelFlowProbe::journal = &journal;
    // Replaces the usual main scene with one that also holds the probe, keeping the installer that
    // sets up the services.
    WriteScene("main", R"({"objects": [{"name": "Services", "components": [{"type": "MenuSceneInstaller"}]},
                                       {"name": "Probe", "components": [{"type": "LevelFlowProbe"}]}]})");
    StartGame();
    // The order is the point: the loaded event still sees 0, then the counter moves to 1, and only
    // then does the report go out.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"loaded, RealLevel 0", "reported level_start, RealLevel 1"}));
    EXPECT_TRUE(LevelScenes().empty()) << "the load takes effect over the following frames";
    Tick();
    EXPECT_EQ(LevelScenes(), std::vector<std::string>{"A"});
    EXPECT_EQ(world.activeScene()->name(), "A") << "a finished load becomes the active scene";
    EXPECT_EQ(world.targetFrameRate(), 60);
    ASSERT_EQ(reported.size(), 1u);
    // The reported number starts at 1 where the saved Level starts at 0.
    EXPECT_EQ(IntParam(reported[0], "level_number"), 1);
    EXPECT_EQ(IntParam(reported[0], "level_count"), 0);
    EXPECT_EQ(queue.Size(), 1u);
    // The journal is a local, so the shared pointer must not keep its address past this test.
    LevelFlowProbe::journal = nullptr;
}

struct WrapCase {
    int level;
    std::vector<std::string> names;
    const char* expected;
};

class SceneOfLevelTest : public LevelTestWorld, public ::testing::WithParamInterface<WrapCase> {};

// The scene is the level number wrapped round the list: with three names, 4 leaves 1 and plays B,
// 3 starts again at A. A plain C++ remainder of -1 by 3 is -1, so negative levels need bringing
// back into range; -1 must give the last name, C.
TEST_P(SceneOfLevelTest, SavedLevelPicksItsSceneRoundTheList) {
    configs.mutableScenes().SceneNames = GetParam().names;
    prefs.SetInt("Level", GetParam().level);
    StartGame();
    Tick();
    EXPECT_EQ(LevelScenes(), std::vector<std::string>{GetParam().expected});
    EXPECT_EQ(prefs.GetInt("Level"), GetParam().level) << "loading never changes the level number";
}

// Three names and level 4 play the second; a damaged negative level still lands in the list.
INSTANTIATE_TEST_SUITE_P(LevelFlow, SceneOfLevelTest,
                         ::testing::Values(WrapCase{4, {"A", "B", "C"}, "B"},
                                           WrapCase{2, {"A", "B", "C"}, "C"},
                                           WrapCase{3, {"A", "B", "C"}, "A"}, WrapCase{7, {"Solo"}, "Solo"},
                                           WrapCase{-1, {"A", "B", "C"}, "C"}));

// An override changes only which scene is played. NextLevel still raises Level to 1, and the two
// loads make RealLevel 2.
TEST_F(LevelFlowTest, OverridePlaysOneSceneForEveryLevelWhileTheLevelStillGrows) {
    configs.mutableScenes().IsOverride = true;
    configs.mutableScenes().OverrideName = "Solo";
    StartGame();
    Tick();
    EXPECT_EQ(LevelScenes(), std::vector<std::string>{"Solo"});
    Scenes().NextLevel();
    Tick();
    // A single entry proves the first copy was unloaded, although both carry the same name.
    EXPECT_EQ(LevelScenes(), std::vector<std::string>{"Solo"}) << "the old copy goes, a new one comes";
    EXPECT_EQ(prefs.GetInt("Level"), 1);
    EXPECT_EQ(prefs.GetInt("RealLevel"), 2);
}

TEST_F(LevelFlowTest, NextLevelFromLevelZeroSwapsScenesAndReportsTheNewNumbers) {
    StartGame();
    Tick();
    int loaded = 0;
    Engine::CompositeDisposable subs;
    // Subscribed after the first load, so only the one asked for below is counted.
    Events().OnLevelLoaded().Subscribe([&] { ++loaded; }).AddTo(subs);
    // The addresses are kept to show after the swap that these are the same objects, not new ones
    // with equal contents.
    auto* data = &Data();
    auto* inventory = &Inventory();
    auto* events = &Events();
    Scenes().NextLevel();
    EXPECT_EQ(loaded, 1) << "raised at the request";
    EXPECT_EQ(prefs.GetInt("Level"), 1);
    EXPECT_EQ(LevelScenes(), std::vector<std::string>{"A"}) << "unloading and loading take effect later";
    Tick();
    EXPECT_EQ(LevelScenes(), std::vector<std::string>{"B"});
    EXPECT_EQ(world.activeScene()->name(), "B");
    EXPECT_EQ(&Data(), data) << "the main scene's services live on";
    EXPECT_EQ(&Inventory(), inventory);
    EXPECT_EQ(&Events(), events);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(IntParam(reported[1], "level_number"), 2);
    EXPECT_EQ(IntParam(reported[1], "level_count"), 1);
}

// Start and restart each count as a load, taking RealLevel from 5 to 7 and sending two reports,
// while Level stays at 2 and so picks C both times.
TEST_F(LevelFlowTest, RestartOnLevelTwoLoadsTheSameSceneAgainAndCountsTheLoad) {
    prefs.SetInt("Level", 2);
    prefs.SetInt("RealLevel", 5);
    StartGame();
    Tick();
    Scenes().Restart();
    Tick();
    EXPECT_EQ(LevelScenes(), std::vector<std::string>{"C"});
    EXPECT_EQ(prefs.GetInt("Level"), 2);
    EXPECT_EQ(prefs.GetInt("RealLevel"), 7);
    EXPECT_EQ(reported.size(), 2u);
}

// The next scene follows from the saved number, not from the scene that happens to be open: Level
// goes from 0 to 1, which is B, even though C was showing.
TEST_F(LevelFlowTest, LevelSceneAlreadyOpenAtStartIsKeptAndNextLevelReplacesIt) {
    // A level opened by hand before the game's services start (trying a level out).
    world.CreateScene("C");
    StartGame();
    Tick();
    EXPECT_EQ(LevelScenes(), std::vector<std::string>{"C"});
    EXPECT_EQ(prefs.GetInt("RealLevel"), 0) << "nothing was loaded, so nothing was counted";
    EXPECT_TRUE(reported.empty());
    Scenes().NextLevel();
    Tick();
    EXPECT_EQ(LevelScenes(), std::vector<std::string>{"B"}) << "whatever stood beside the main scene goes";
    EXPECT_NE(world.GetSceneByName("main"), nullptr);
}

class RefusedSceneNameTest : public LevelTestWorld, public ::testing::WithParamInterface<const char*> {};

// The name is the only one in the list, so level 0 must pick it. A refusal has to stop the whole
// chain: no scene, no count, no report, just a warning naming the level.
TEST_P(RefusedSceneNameTest, IsNeverLoadedAndNothingIsCountedOrReported) {
    configs.mutableScenes().SceneNames = {GetParam()};
    // Must exist before StartGame, where the first load is requested.
    Engine::LogCapture log;
    StartGame();
    Tick(2);
    EXPECT_TRUE(LevelScenes().empty());
    EXPECT_EQ(prefs.GetInt("RealLevel"), 0);
    EXPECT_TRUE(reported.empty());
    ASSERT_FALSE(log.Warnings().empty());
    EXPECT_NE(log.Warnings().back().find("level 0 not loaded: "), std::string::npos) << log.Warnings().back();
}

// Covers an empty name, relative and absolute paths, both kinds of slash, the parent folder alone,
// and a plain name that has no scene file.
INSTANTIATE_TEST_SUITE_P(LevelFlow, RefusedSceneNameTest,
                         ::testing::Values("", "../scenes/A", "/tmp/A", "scenes/A", "sub\\A", "..",
                                           "Missing"));

// The check needs only a world with an asset root, not a running game. The root does not exist, so
// a name that passes the form check, like Level1, still fails for want of a file.
TEST(SceneNameCheckTest, SaysWhyANameIsRefused) {
    Engine::World world;
    world.Module<Engine::Assets>().SetRoot("/nonexistent-assets");
    std::string error;
    EXPECT_FALSE(Game::Infrastructure::SceneController::CheckSceneName(world, "", error));
    EXPECT_EQ(error, "the scene name is empty");
    EXPECT_FALSE(Game::Infrastructure::SceneController::CheckSceneName(world, "a/../b", error));
    EXPECT_NE(error.find("is not a plain name"), std::string::npos);
    EXPECT_FALSE(Game::Infrastructure::SceneController::CheckSceneName(world, "Level1", error));
    EXPECT_EQ(error, "no scene named \"Level1\" in /nonexistent-assets/scenes");
}

TEST_F(LevelFlowTest, ChunkAnnouncesItselfOnceWhenItFirstBecomesActive) {
    WriteScene(
        "A",
        R"({"objects": [{"name": "Chunk 1", "components": [{"type": "ChunkInstaller"}, {"type": "ChunkController"}]},
                                    {"name": "Chunk 2", "active": false, "components": [{"type": "ChunkController"}]}]})");
    int activations = 0;
    Engine::CompositeDisposable subs;
    StartGame();
    // Subscribed before the first tick, in time for the chunk that starts active. The inactive one
    // must stay silent, so three frames give a count of 1.
    Events().OnChunkActivate().Subscribe([&] { ++activations; }).AddTo(subs);
    Tick(3);
    EXPECT_EQ(activations, 1);
    Engine::GameObject* second = world.GetSceneByName("A")->Find("Chunk 2");
    // The first switch-on is announced and brings the count to 2; going off and on again must add
    // nothing.
    second->SetActive(true);
    Tick();
    second->SetActive(false);
    second->SetActive(true);
    Tick();
    EXPECT_EQ(activations, 2);

    auto* chunk =
        world.GetSceneByName("A")->Find("Chunk 1")->GetComponent<Game::Scripts::Chunk::ChunkController>();
    std::vector<int> calls;
    // Handlers are called in the order they were added, which the journal of 1 and 2 shows.
    chunk->onChunkMissionsComplete.push_back([&] { calls.push_back(1); });
    chunk->onChunkMissionsComplete.push_back([&] { calls.push_back(2); });
    chunk->CompleteChunk();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST(AnalyticksControllerTest, LevelStartCarriesTheEightParametersInOrder) {
    const AnalyticsEvent e = Game::Scripts::AnalyticksController::LevelStartEvent(9, 5);
    EXPECT_EQ(e.name, "level_start");
    // Comparing the whole text fixes the names, their order and the kind of each value at once: a
    // flag sent as a string would show up in quotes.
    EXPECT_EQ(Engine::Analytics::Describe(e),
              "level_start {\"level_number\":9,\"level_name\":\"Level 2\",\"level_count\":5,"
              "\"level_diff\":\"common\",\"level_loop\":2,\"level_random\":false,\"level_type\":\"common\","
              "\"game_mode\":\"classic\"}");
    ASSERT_EQ(e.params.size(), 8u);
    EXPECT_TRUE(std::holds_alternative<bool>(e.params[5].second));
    EXPECT_EQ(Game::Scripts::AnalyticksController::LevelStartEvent(1, 0).Find("level_name")->index(), 1u);
    EXPECT_EQ(
        std::get<std::string>(*Game::Scripts::AnalyticksController::LevelStartEvent(1, 1).Find("level_name")),
        "Level 0");
}
