/*
 * Puts a lone CharacterController through hits, healing, set-up and destruction, and checks its
 * data record and the order of its events. The fixture subscribes to the damage, death and destroy
 * streams and logs them by name in one list, so order across streams can be compared. Set-up
 * publishes on the damage stream too, which is why Prepare empties the logs after it. Most tests
 * call the character directly and need no frame; only the start-up and destruction test ticks the
 * world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/CharacterController.h"
#include "engine/core/World.h"

namespace {

using Game::Scripts::Character::CharacterController;
using Game::Scripts::Character::CharacterData;
using Game::Scripts::Craft::ToolType;
using Game::Scripts::InteractiveObjects::HealType;

// The records compared here list start health, start armour, current health, current armour and a
// fifth value that set-up carries over as given.
class CharacterHealthTest : public ::testing::Test {
protected:
    // Declared before the world, whose teardown still reports.
    std::vector<std::string> events;
    // Each record as it was at the time of its event, so back() is the latest one published.
    std::vector<CharacterData> published;
    Engine::World world{1};
    Engine::Scene& scene = world.CreateScene("Health");
    CharacterController& character = scene.CreateObject("Character").AddComponent<CharacterController>();

    CharacterHealthTest() {
        character.OnDamage().Subscribe([this](const CharacterData& d) {
            published.push_back(d);
            events.push_back("damage");
        });
        character.OnCharacterDeath().Subscribe([this] { events.push_back("death"); });
        character.OnCharacterDestroy().Subscribe([this] { events.push_back("destroy"); });
    }
    void Prepare(float hp, float armor) {
        // The current values passed as 0 do not matter, since set-up fills them from the start
        // values. Clearing has to come afterwards, or the set-up's own "damage" would lead every
        // expected list.
        character.SetupCustomData({hp, armor, 0, 0, 0});
        events.clear();
        published.clear();
    }
};

TEST_F(CharacterHealthTest, StartsAllZeroUntilSetUp) {
    EXPECT_EQ(character.characterData, (CharacterData{0, 0, 0, 0, 0}));
}

TEST_F(CharacterHealthTest, NonSwordHitsDealAFifthAndPassThroughMissingArmour) {
    character.SetupDefaultData();
    ASSERT_EQ(published.back(), (CharacterData{10, 0, 10, 0, 0}));
    // A fifth of 10 is 2, and with no armour to take it health goes from 10 to 8.
    character.GetDamage(10, ToolType::Axe, nullptr);
    EXPECT_EQ(published.back(), (CharacterData{10, 0, 8, 0, 0}));
    // The first entry comes from the set-up, the second from the hit.
    EXPECT_EQ(events, (std::vector<std::string>{"damage", "damage"}));

    // Picks and bare hands count the same as an axe.
    character.GetDamage(5, ToolType::Pick, nullptr);
    character.GetDamage(5, ToolType::None, nullptr);
    // Two hits of 5 cost 1 each: 8 - 1 - 1 = 6.
    EXPECT_FLOAT_EQ(character.characterData.CurrentHp, 6);
}

TEST_F(CharacterHealthTest, ArmourAbsorbsPointForPointUntilUsedUp) {
    Prepare(10, 5);
    // A sword deals its full 3. Armour takes all of it, 5 to 2, and health stays at 10.
    character.GetDamage(3, ToolType::Sword, nullptr);
    EXPECT_EQ(character.characterData, (CharacterData{10, 5, 10, 2, 0}));
    // The remaining 2 armour absorb 2 of the 10, and the other 8 come off health: 10 - 8 = 2.
    character.GetDamage(10, ToolType::Sword, nullptr);
    EXPECT_EQ(character.characterData, (CharacterData{10, 5, 2, 0, 0}));
}

TEST_F(CharacterHealthTest, DeathFiresBothEventsOnEveryFurtherHit) {
    Prepare(2, 0);
    character.GetDamage(5, ToolType::Sword, nullptr);
    EXPECT_FLOAT_EQ(character.characterData.CurrentHp, -3);  // not clamped
    EXPECT_EQ(events, (std::vector<std::string>{"damage", "death", "destroy"}));
    // The dead character is not shielded from hits: -3 - 5 = -8, and the same three events fire
    // again in the same order.
    character.GetDamage(5, ToolType::Sword, nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"damage", "death", "destroy", "damage", "death", "destroy"}));
    EXPECT_FLOAT_EQ(character.characterData.CurrentHp, -8);

    // A set-up brings the character back; exactly zero counts as dead.
    Prepare(2, 0);
    character.GetDamage(2, ToolType::Sword, nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"damage", "death", "destroy"}));
}

TEST_F(CharacterHealthTest, HealClampsAtTheStartValuesAndAlwaysPublishes) {
    Prepare(10, 0);
    // Written straight into the record, so nothing is published. Healing by 1 would give 10.5,
    // which is cut to the start value of 10.
    character.characterData.CurrentHp = 9.5f;
    character.Heal(1, HealType::HP);
    EXPECT_FLOAT_EQ(character.characterData.CurrentHp, 10);
    // Start armour is 0, so the ceiling is 0 and the point is lost, yet the record is still
    // published.
    character.Heal(1, HealType::Armor);
    EXPECT_FLOAT_EQ(character.characterData.CurrentArmor, 0);
    character.Heal(1, static_cast<HealType>(7));  // unknown kind: nothing changes
    EXPECT_EQ(character.characterData, (CharacterData{10, 0, 10, 0, 0}));
    EXPECT_EQ(events, (std::vector<std::string>{"damage", "damage", "damage"}));
}

TEST_F(CharacterHealthTest, CustomSetUpStartsFullAndIgnoresTheGivenCurrentValues) {
    // The 3 and 1 given as current values are replaced by the start values 20 and 4; the last
    // value, 2, is kept.
    character.SetupCustomData({20, 4, 3, 1, 2});
    EXPECT_EQ(character.characterData, (CharacterData{20, 4, 20, 4, 2}));
    EXPECT_EQ(published.back(), character.characterData);
}

TEST_F(CharacterHealthTest, ARunsItsStartUpThenAnnouncesCreationAndItsDestruction) {
    int created = 0;
    // Subscribed before the first tick, because creation is announced during start-up, which runs
    // in that tick.
    character.OnCharacterCreation().Subscribe([&created] { ++created; });
    world.Tick(0.02f);
    EXPECT_EQ(created, 1);
    EXPECT_FLOAT_EQ(character.defaultSpeed(), character.speed);
    world.Destroy(character.gameObject());
    // The tick lets the destruction complete before the log is read. Being destroyed reports only
    // "destroy", with no damage or death before it.
    world.Tick(0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"destroy"}));
}

TEST_F(CharacterHealthTest, EveryHitKnocksTheCharacterBack) {
    Prepare(10, 0);
    character.GetDamage(1, ToolType::Sword, nullptr);
    // Read before any tick, while the push still has its full size: 15 up and 15 along negative z,
    // although the hit dealt only 1.
    EXPECT_FLOAT_EQ(character.impact.y, 15);
    EXPECT_FLOAT_EQ(character.impact.z, -15);
}

}  // namespace
