/*
 * Checks how a spawner fills a zone and keeps it filled: a spawn call puts units around the zone,
 * and a death brings in a replacement with the same zone and start values while the dead unit's
 * object still exists. Counters subscribed to the spawner's and the level's events are held
 * against the list of living units and the objects in the scene. The list changes within the call,
 * but a dead object leaves the scene only after a frame has run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/EnemyFixture.h"
#include "engine/core/Log.h"

namespace {

using Game::Scripts::InteractiveObjects::EnemySpawner;

class EnemySpawnerTest : public EnemyTest::EnemyFixture {
protected:
    // The current values, 1 and 1, differ from the start values 20 and 5, so a unit that kept them
    // would fail against the expected {20, 5, 20, 5, 2}.
    const CharacterData zoneData{20, 5, 1, 1, 2};
};

TEST_F(EnemySpawnerTest, NoEnemiesForANumberOfZeroOrLess) {
    auto& zone = Zone({0, 0, 0});
    int dead = 0;
    spawner->OnEnemyDead().Subscribe([&] { ++dead; }).AddTo(subscriptions);
    for (int number : {0, -1, -50}) {
        spawner->Spawn(&zone, number, zoneData);
        // A frame passes before the checks so that a unit added late would show too.
        game.Frames(1);
        EXPECT_TRUE(spawner->enemies().empty()) << number;
        EXPECT_TRUE(game.scene.FindObjectsOfType<CharacterController>().empty()) << number;
    }
    EXPECT_EQ(activated, 0);
    EXPECT_EQ(dead, 0);
}

TEST_F(EnemySpawnerTest, EnemiesStartFromTheZoneDataAroundTheZoneAtWorldScaleOne) {
    Engine::GameObject& level = game.world.CreateObject("Scaled Level");
    level.transform().SetLocalScale({2, 3, 0.5f});
    level.transform().SetPosition({40, 0, -20});
    auto& zone = Zone({50, 2, -10}, &level.transform(), 1.5f);

    spawner->Spawn(&zone, 4, zoneData);
    ASSERT_EQ(Living().size(), 4u);
    EXPECT_EQ(activated, 4);
    const Engine::Vector3 o = zone.transform().position();
    // The expected height adds the zone's height, the height of its bounds' centre and one more
    // unit.
    const float y = o.y + zone.bounds().center.y + 1;
    for (CharacterController* unit : Living()) {
        // Full health whatever the current values handed in, and the zone's skin.
        EXPECT_EQ(unit->characterData, (CharacterData{20, 5, 20, 5, 2}));
        Engine::Transform& t = unit->transform();
        EXPECT_EQ(t.parent(), &level.transform());
        const Engine::Vector3 s = t.lossyScale();
        // The parent is scaled by 2, 3 and 0.5, so a unit under it needs a local scale of 1/2, 1/3
        // and 2 to come out at one.
        EXPECT_NEAR(s.x, 1, 1e-4f);
        EXPECT_NEAR(s.y, 1, 1e-4f);
        EXPECT_NEAR(s.z, 1, 1e-4f);
        // A random point within 12 of the zone, nudged one unit toward it from where the copy was made.
        const Engine::Vector3 p = t.position();
        EXPECT_LE(std::fabs(p.x - o.x), 12 + 1 + 1e-3f);
        EXPECT_LE(std::fabs(p.z - o.z), 12 + 1 + 1e-3f);
        EXPECT_GT(p.y, y) << "the nudge toward a zone above the origin lifts it";
        EXPECT_LT(p.y, y + 1);
    }
    EXPECT_NE(Living()[0]->transform().position(), Living()[1]->transform().position());
}

TEST_F(EnemySpawnerTest, EachDeathSpawnsOneReplacementInTheSameZoneThenRemovesTheDead) {
    auto& zone = Zone({0, 0, 0});
    spawner->Spawn(&zone, 3, zoneData);
    game.Frames(1);
    int dead = 0, emptied = 0;
    spawner->OnEnemyDead().Subscribe([&] { ++dead; }).AddTo(subscriptions);
    spawner->OnEnemiesDestroy().Subscribe([&] { ++emptied; }).AddTo(subscriptions);
    CharacterController* victim = Living()[1];
    // The raw pointer dangles once the object is destroyed, while the reference turns false, so it
    // alone is asked after the frame.
    Engine::Ref<CharacterController> victimRef(victim);

    // 100 damage against 20 health kills in one hit. The checks below run before any frame, so the
    // replacement must be made inside this call.
    victim->GetDamage(100, Game::Scripts::Craft::ToolType::Sword, nullptr);
    ASSERT_EQ(Living().size(), 3u);
    EXPECT_EQ(dead, 1);
    EXPECT_EQ(emptied, 0);
    EXPECT_EQ(activated, 4);
    CharacterController* replacement = Living().back();
    EXPECT_NE(replacement, victim);
    EXPECT_EQ(replacement->characterData, (CharacterData{20, 5, 20, 5, 2}));
    EXPECT_LE(std::fabs(replacement->transform().position().x), 13.f);
    EXPECT_EQ(replacement->transform().parent(), zone.transform().parent());

    game.Frames(1);
    EXPECT_FALSE(victimRef) << "the dead enemy's object is gone";
    EXPECT_EQ(game.scene.FindObjectsOfType<CharacterController>().size(), 3u);
}

TEST_F(EnemySpawnerTest, ADoubleDeathGetsTwoReplacementsAndTheSecondRemovalStillReports) {
    auto& zone = Zone({0, 0, 0});
    spawner->Spawn(&zone, 2, CharacterData{1, 0, 1, 0, 0});
    game.Frames(1);
    int dead = 0;
    spawner->OnEnemyDead().Subscribe([&] { ++dead; }).AddTo(subscriptions);
    CharacterController* victim = Living()[0];

    // Hit again before its object is gone: each death event is answered.
    victim->GetDamage(5, Game::Scripts::Craft::ToolType::Sword, nullptr);
    // The victim has already left the list but its object still exists, so this adds a second
    // unit: 2 - 1 + 1 after the first hit, then 3. Activations go from 2 to 4.
    victim->GetDamage(5, Game::Scripts::Craft::ToolType::Sword, nullptr);
    EXPECT_EQ(dead, 2);
    EXPECT_EQ(Living().size(), 3u);
    EXPECT_EQ(activated, 4);
    game.Frames(1);
    EXPECT_EQ(game.scene.FindObjectsOfType<CharacterController>().size(), 3u);
}

TEST_F(EnemySpawnerTest, SeveralZonesShareOneList) {
    auto& a = Zone({0, 0, 0});
    auto& b = Zone({100, 0, 0});
    spawner->Spawn(&a, 2, zoneData);
    spawner->Spawn(&b, 1, CharacterData{7, 0, 7, 0, 0});
    ASSERT_EQ(Living().size(), 3u);
    // Units land at most 13 from their zone along x, so those of the zone at 100 stay above 87 and
    // those of the zone at 0 below 14; 80 tells them apart.
    EXPECT_GT(Living()[2]->transform().position().x, 80.f);

    // A death in the second zone is replaced there, with that zone's values.
    game.Frames(1);
    Living()[2]->GetDamage(50, Game::Scripts::Craft::ToolType::Sword, nullptr);
    EXPECT_GT(Living().back()->transform().position().x, 80.f);
    EXPECT_EQ(Living().back()->characterData.StartHp, 7);
}

// Deaths over many generations in two zones, each dead body gone before the next death: every
// replacement of a replacement still comes in its own zone, with its zone's values.
TEST_F(EnemySpawnerTest, ReplacementsOfReplacementsKeepTheirZoneOverGenerations) {
    auto& a = Zone({0, 0, 0});
    auto& b = Zone({100, 0, 0});
    spawner->Spawn(&a, 2, zoneData);
    spawner->Spawn(&b, 1, CharacterData{7, 0, 7, 0, 0});
    game.Frames(1);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        // Rounds 1, 4 and 7 strike the first zone, the other five the second.
        const bool inB = round % 3 != 1;
        CharacterController* victim = nullptr;
        // The loop runs on to the last match, and replacements join at the end of the list, so the
        // newest unit of the zone is struck and later rounds kill replacements of replacements.
        for (CharacterController* unit : Living())
            if ((unit->transform().position().x > 80.f) == inB) victim = unit;
        ASSERT_NE(victim, nullptr);
        victim->GetDamage(100, Game::Scripts::Craft::ToolType::Sword, nullptr);
        CharacterController* replacement = Living().back();
        EXPECT_EQ(replacement->transform().position().x > 80.f, inB);
        EXPECT_EQ(replacement->characterData.StartHp, inB ? 7 : 20);
        game.Frames(1);
        EXPECT_EQ(Living().size(), 3u);
        EXPECT_EQ(game.scene.FindObjectsOfType<CharacterController>().size(), 3u);
    }
    // Three first spawns and eight replacements.
    EXPECT_EQ(activated, 11);
}

// The parents multiply to a scale of 2, 0.75 and 10, so the unit's local scale has to become 0.5,
// about 2.67 and 0.05 to reach 1, 2 and 0.5. Its earlier 7 must be replaced, not multiplied in.
TEST(EnemySpawnerScaleTest, SetGlobalScaleUndoesAnyParentScale) {
    GameTest::GameTestWorld game;
    Engine::GameObject& outer = game.world.CreateObject("Outer");
    outer.transform().SetLocalScale({4, 0.25f, 2});
    Engine::GameObject& inner = game.world.CreateObject("Inner", &outer.transform());
    inner.transform().SetLocalScale({0.5f, 3, 5});
    Engine::GameObject& unit = game.world.CreateObject("Unit", &inner.transform());
    unit.transform().SetLocalScale({7, 7, 7});

    EnemySpawner::SetGlobalScale(unit.transform(), {1, 2, 0.5f});
    const Engine::Vector3 s = unit.transform().lossyScale();
    EXPECT_NEAR(s.x, 1, 1e-4f);
    EXPECT_NEAR(s.y, 2, 1e-4f);
    EXPECT_NEAR(s.z, 0.5f, 1e-4f);
}

}  // namespace
