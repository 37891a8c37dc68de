/*
 * Puts one service building at the origin of a generated level, moves the player or a stranger in
 * and out by setting positions, and checks who sets it off and when. It covers buildings that open
 * a screen, the portal that changes level and the healer that gives points over time. The
 * components defined here are registered by name so that the scene JSON can create them.
 * StartLevel has to run before Find, and a move shows its effect only once ticks have run, so each
 * Enter or Leave is followed by some.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/IDamageable.h"
#include "support/LevelTestWorld.h"
#include "ui/UIScreen.h"
#include "world/ClassBuilding.h"

namespace {

using Game::Scripts::InteractiveObjects::HealType;

// Counts what a healing station gives it.
class HealProbe final : public Engine::Component, public Game::Scripts::InteractiveObjects::IDamageable {
public:
    // Kept in order of arrival, one entry per Heal call, so its size tells how many points were
    // given.
    std::vector<std::pair<float, HealType>> heals;
    Engine::Observable<Engine::Unit>& OnCharacterDestroy() override { return destroyed_; }
    void GetDamage(float, Game::Scripts::Craft::ToolType,
                   Game::Scripts::Character::CharacterController*) override {}
    void Heal(float value, HealType type) override { heals.emplace_back(value, type); }
    // Names itself as the target, so what a station gives ends up in this component's list.
    IDamageable* DetectionTarget() override { return this; }

private:
    Engine::Subject<Engine::Unit> destroyed_;
};

class ProbeScreen final : public Game::UI::UIScreen {};

// A screen building of a screen type only this test has.
class ProbeShop final : public Game::Scripts::InteractiveObjects::ScreenBuilding {
public:
    ProbeShop() : ScreenBuilding("ProbeScreen") {}
    Engine::Ref<Game::UI::UIScreen> screen;

protected:
    // Returns the field itself and not a copy, so the base class can write to it.
    Engine::Ref<Game::UI::UIScreen>& ScreenField() override { return screen; }
};

// One whose screen no scene has.
class LostShop final : public Game::Scripts::InteractiveObjects::ScreenBuilding {
public:
    LostShop() : ScreenBuilding("NoSuchScreen") {}
    Engine::Ref<Game::UI::UIScreen> screen;

protected:
    Engine::Ref<Game::UI::UIScreen>& ScreenField() override { return screen; }
};

}  // namespace

BLOCKSTEAD_COMPONENT(LostShop)
BLOCKSTEAD_COMPONENT(HealProbe)
BLOCKSTEAD_COMPONENT(ProbeScreen)
BLOCKSTEAD_COMPONENT(ProbeShop)

namespace {

// A level with one building at the origin, the player and a stranger (a damageable non-player) off to
// the side, and a screen of the probe type.
class ServiceBuildingTest : public LevelTestWorld {
protected:
    // buildingComponents is spliced in after the trigger box and must be JSON component objects
    // without the surrounding brackets. The box is 3 × 2 × 3, so the point Enter uses is inside it
    // and the one Leave uses, at z = 30, is far outside. The player carries a HealProbe as well,
    // so its heals can be counted like the stranger's.
    void StartLevel(const std::string& buildingComponents) {
        const std::string scene = R"({"objects": [
            {"name": "Level", "components": [{"type": "LevelSceneInstaller"}]},
            {"name": "Screen", "components": [{"type": "CanvasGroup"}, {"type": "ProbeScreen", "cg": "Screen"}]},
            {"name": "Building", "components": [{"type": "BoxCollider", "size": [3, 2, 3], "isTrigger": true}, )" +
                                  buildingComponents + R"(]},
            {"name": "Player", "position": [40, 0, 0],
             "components": [{"type": "SphereCollider"}, {"type": "PlayerController"}, {"type": "HealProbe"}]},
            {"name": "Stranger", "position": [-40, 0, 0],
             "components": [{"type": "SphereCollider"}, {"type": "HealProbe"}]}]})";
        // All three level names get the same scene, so a trip from A to B lands in an identical
        // level.
        for (const char* name : {"A", "B", "C"}) WriteScene(name, scene);
        StartGame();
        Tick();
    }
    // Looked up anew on every call because the portal replaces the level; do not keep the
    // reference across a level change.
    Engine::Scene& Level() { return *world.GetSceneByName(LevelScenes().at(0)); }
    Engine::GameObject& Find(const std::string& path) { return *Level().Find(path); }
    void Enter(const char* who) { Find(who).transform().SetPosition({0, 0.5f, 0}); }
    void Leave(const char* who) { Find(who).transform().SetPosition({0, 0.5f, 30}); }
    // Half a tick is added before the cast, so a product that falls a hair below a whole number
    // does not lose a tick.
    void Seconds(float s) { Tick(static_cast<int>(s * 60.f + 0.5f)); }
    std::vector<std::pair<float, HealType>>& Heals(const char* who) {
        return Find(who).GetComponent<HealProbe>()->heals;
    }
};

TEST_F(ServiceBuildingTest, AScreenBuildingOpensItsScreenWhileThePlayerIsInsideOnly) {
    StartLevel(R"({"type": "ProbeShop"})");
    int opened = 0, closed = 0;
    Engine::CompositeDisposable subs;
    auto* screen = Find("Screen").GetComponent<ProbeScreen>();
    screen->OnScreenOpen().Subscribe([&] { ++opened; }).AddTo(subs);
    screen->OnScreenCloseStart().Subscribe([&] { ++closed; }).AddTo(subs);

    Enter("Stranger");
    Tick(10);
    Leave("Stranger");
    Tick(10);
    EXPECT_EQ(opened + closed, 0) << "only the player opens screens";
    Enter("Player");
    Tick(30);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 0);
    Leave("Player");
    // The close is counted when it starts, so five ticks do without waiting for it to finish.
    Tick(5);
    EXPECT_EQ(closed, 1);
}

TEST_F(ServiceBuildingTest, AScreenBuildingWithoutItsScreenSaysSoOnceAndDoesNothing) {
    // Created before the level starts, so a warning given during loading is caught as well.
    Engine::LogCapture log;
    StartLevel(R"({"type": "LostShop"})");
    // Two visits, so a warning repeated on every entry would be counted twice.
    for (int i = 0; i < 2; ++i) {
        Enter("Player");
        Tick(5);
        Leave("Player");
        Tick(5);
    }
    int warnings = 0;
    // The comparison adds 1 for each warning that names the screen; unrelated warnings do not
    // count.
    for (const std::string& w : log.Warnings()) warnings += w.find("NoSuchScreen") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(ServiceBuildingTest, ThePortalKeepsTheTimeSpentInsideAndAddsTwoSecondsAnEntry) {
    StartLevel(R"({"type": "BuildingPortal"})");
    // Twenty units that must be gone after the trip, as proof that items do not travel along.
    for (int i = 0; i < 20; ++i) Inventory().AddItem(Resource(1));
    Enter("Stranger");
    Seconds(3);
    EXPECT_EQ(LevelScenes(), std::vector<std::string>{"A"}) << "only the player travels";

    Enter("Player");
    Seconds(1.9f);
    Leave("Player");
    Seconds(5);
    EXPECT_EQ(LevelScenes(), std::vector<std::string>{"A"}) << "no level change while outside";
    // The first entry gave 2 s and 1.9 s were used, leaving 0.1 s, which the 5 s outside did not
    // touch. This entry raises it to 2.1 s, so 2.0 s is still too short and 0.2 s more is enough.
    Enter("Player");
    Seconds(2.0f);
    EXPECT_EQ(LevelScenes(), std::vector<std::string>{"A"}) << "0.1 s left plus 2 s for the new entry";
    Seconds(0.2f);
    Tick(2);
    EXPECT_EQ(LevelScenes(), std::vector<std::string>{"B"});
    EXPECT_EQ(Data().Level(), 1);
    EXPECT_EQ(Inventory().Items().CountOf(Resource(1)), 0) << "the next level starts with the default items";
}

TEST_F(ServiceBuildingTest, TheHealerGivesOnePointASecondToTheLatestEntrantOnly) {
    StartLevel(R"({"type": "HealBuildingView", "_healType": "Armor"})");
    Enter("Player");
    Seconds(0.5f);
    ASSERT_EQ(Heals("Player").size(), 1u) << "the first point comes at once";
    EXPECT_EQ(Heals("Player")[0], std::make_pair(1.f, HealType::Armor));
    Seconds(3.0f);
    // Points fall at 0, 1, 2 and 3 s after entry, so 3.5 s inside makes four.
    EXPECT_EQ(Heals("Player").size(), 4u);

    Enter("Stranger");
    Seconds(2.2f);
    EXPECT_EQ(Heals("Player").size(), 4u) << "the later entrant replaced the player";
    // 2.2 s covers points at 0, 1 and 2 s, counted from the stranger's own entry.
    EXPECT_EQ(Heals("Stranger").size(), 3u);
    // The player has stood inside all along, yet healing does not go back to it; it would have to
    // enter again.
    Leave("Stranger");
    Seconds(3);
    EXPECT_EQ(Heals("Stranger").size(), 3u);
    EXPECT_EQ(Heals("Player").size(), 4u) << "when the later one leaves, nobody is healed";
}

}  // namespace
