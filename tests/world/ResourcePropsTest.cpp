/*
 * Hits the rock and tree props and checks what follows: pickups released, blocks hidden, events
 * raised, breaking and coming back. The number of pickups comes from trunc(10 × health / full
 * health), which numberOfResources holds and which starts at 10; a hit releases as many as that
 * number drops. Tests on the fixture call Start first, since it sets the health the prop begins
 * with, and then use Released to hit and count in one step. Arrived pickups are credited through
 * the prop to the inventory.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "characters/CharacterController.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleBurst.h"
#include "support/GameTestWorld.h"
#include "world/PropElementPart.h"
#include "world/ResourceElement.h"
#include "world/ResourcePropsElement.h"

namespace {

using Game::Scripts::Character::CharacterController;
using Game::Scripts::Craft::ToolType;
using Game::Scripts::InteractiveObjects::HealType;
using Game::Scripts::InteractiveObjects::PropElementPart;
using Game::Scripts::InteractiveObjects::ResourceElement;
using Game::Scripts::InteractiveObjects::ResourcePropsElement;

// The shipped rock (six blocks, one hidden per hit, mined with a pick) with a chosen full health.
class ResourcePropsTest : public ::testing::Test {
protected:
    // Declared before game, so it outlives the world whose listeners write to it.
    std::vector<std::string> events;
    GameTest::GameTestWorld game;
    Engine::GameObject& root = game.Spawn("Rock", {0, 0, 0});
    ResourcePropsElement& prop = *root.GetComponent<ResourcePropsElement>();
    CharacterController& miner = MakeMiner();

    ResourcePropsTest() {
        prop.OnDamage().Subscribe(
            [this](float d) { events.push_back("damage " + std::to_string(static_cast<int>(d))); });
        prop.OnCharacterDestroy().Subscribe([this] { events.push_back("destroy"); });
        prop.OnRestore().Subscribe([this] { events.push_back("restore"); });
    }
    CharacterController& MakeMiner() {
        Engine::GameObject& o = game.scene.CreateObject("Miner");
        o.transform().SetPosition({0, 0, -3});
        return o.AddComponent<CharacterController>();
    }
    // The health is set before the first frame so that the prop takes it as its full health, the
    // value it later returns to. Clearing the events leaves only those the test itself causes.
    void Start(float hp) {
        prop.HP = hp;
        game.Frames(1);
        events.clear();
    }
    // Pickups released so far (none has had time to arrive).
    int Pickups() const { return static_cast<int>(game.scene.FindObjectsOfType<ResourceElement>().size()); }
    // No frame runs between the two counts, so the difference is exactly what this hit released.
    int Released(float dmg, ToolType tool = ToolType::Pick) {
        const int before = Pickups();
        prop.GetDamage(dmg, tool, &miner);
        return Pickups() - before;
    }
    // Inactive children are searched too and judged by their own active flag, so a hidden parent
    // would not change the count.
    int VisibleBlocks() const {
        int n = 0;
        for (auto* m : root.GetComponentsInChildren<Engine::MeshRenderer>(true))
            if (m->gameObject().activeSelf()) ++n;
        return n;
    }
    bool AnyEffectPlaying() const {
        for (const auto& e : prop.onHitEffect)
            if (e && e->isPlaying()) return true;
        return false;
    }
};

TEST_F(ResourcePropsTest, ReleasesAPickupPerTenthOfHealthLost) {
    Start(100);
    std::vector<int> released;
    // Health goes 85, 70, 55, 40, 25, 10, -5 and the tenths left go 8, 7, 5, 4, 2, 1, 0. The last
    // step is one and not two because trunc(-0.5) is 0.
    for (int i = 0; i < 7; ++i) released.push_back(Released(15));
    EXPECT_EQ(released, (std::vector<int>{2, 1, 2, 1, 2, 1, 1}));
    EXPECT_TRUE(prop.isDead);
    EXPECT_EQ(prop.numberOfResources, 0);
    EXPECT_EQ(Released(15), 0);  // dead: ignored
}

TEST_F(ResourcePropsTest, ADeepKillingHitReleasesExtraPickups) {
    Start(100);
    EXPECT_EQ(Released(95), 10);  // 5 left: trunc(0.5) = 0
    EXPECT_EQ(Released(30), 2);   // health -25: trunc(-2.5) = -2, two more than a full life
    EXPECT_EQ(prop.numberOfResources, -2);
    // A single tick longer than the cooldown brings the prop back, and the count starts again at
    // 10 instead of carrying on from -2.
    game.world.Tick(prop.cooldown + 0.1f);
    EXPECT_EQ(prop.numberOfResources, 10);
}

TEST_F(ResourcePropsTest, TheWrongToolChangesNothing) {
    Start(100);
    const int blocks = VisibleBlocks();
    EXPECT_EQ(Released(50, ToolType::Axe), 0);
    EXPECT_EQ(Released(50, ToolType::Sword), 0);
    EXPECT_FLOAT_EQ(prop.HP, 100);
    EXPECT_EQ(prop.numberOfResources, 10);
    EXPECT_EQ(VisibleBlocks(), blocks);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(AnyEffectPlaying());
}

TEST_F(ResourcePropsTest, AHitWithinATenthStillCountsAsAHit) {
    Start(100);
    EXPECT_EQ(Released(5), 1);  // 95: below the first boundary at once
    events.clear();
    // The first hit's effects are stopped so that one found playing below must come from the
    // second hit.
    for (auto& e : prop.onHitEffect) e->Stop();
    const int blocks = VisibleBlocks();
    EXPECT_EQ(Released(3), 0);  // 92
    EXPECT_EQ(events, (std::vector<std::string>{"damage 3"}));
    EXPECT_EQ(VisibleBlocks(), blocks - 1);
    EXPECT_TRUE(AnyEffectPlaying());
    // trunc(9.0) is still 9, so landing exactly on a boundary releases nothing; 89 gives
    // trunc(8.9) = 8 and one pickup.
    EXPECT_EQ(Released(2), 0);  // 90 is still nine tenths
    EXPECT_EQ(Released(1), 1);  // 89
}

TEST_F(ResourcePropsTest, HidesOneBlockPerHitButNeverTheLast) {
    // With 1000 health the one-point hits below stay far from breaking the prop, so blocks vanish
    // only because of the number of hits.
    Start(1000);
    const int blocks = VisibleBlocks();
    ASSERT_GE(blocks, 3);
    int partsGone = 0;
    // Each part has one listener, so partsGone counts notices and not parts; a part hidden earlier
    // can add a second one when the prop breaks.
    for (auto* part : root.GetComponentsInChildren<PropElementPart>(true))
        part->OnCharacterDestroy().Subscribe([&partsGone] { ++partsGone; });
    for (int i = 0; i < blocks - 1; ++i) prop.GetDamage(1, ToolType::Pick, &miner);
    EXPECT_EQ(VisibleBlocks(), 1);
    EXPECT_EQ(partsGone, blocks - 1);
    prop.GetDamage(1, ToolType::Pick, &miner);
    prop.GetDamage(1, ToolType::Pick, &miner);
    EXPECT_EQ(VisibleBlocks(), 1);
    EXPECT_EQ(partsGone, blocks - 1);

    // Breaking the prop tells every part's listeners, hidden ones included.
    prop.GetDamage(1000, ToolType::Pick, &miner);
    // With six blocks, five notices come from hiding and six from the break, 11 in all.
    EXPECT_EQ(partsGone, 2 * blocks - 1);
}

TEST_F(ResourcePropsTest, BreaksAtExactlyZeroAndComesBackWholeAfterTheCooldown) {
    Start(10);
    // 4 and 6 add up to the full 10, so the second hit lands on zero and not below it.
    Released(4);
    Released(6);
    EXPECT_TRUE(prop.isDead);
    EXPECT_FALSE(prop.view->activeSelf());
    EXPECT_EQ(events, (std::vector<std::string>{"damage 4", "damage 6", "destroy"}));
    events.clear();
    Released(5);
    EXPECT_TRUE(events.empty());
    // The hit of 5 on the dead prop was ignored, so health stays at 0 and does not go to -5.
    EXPECT_FLOAT_EQ(prop.HP, 0);

    // Half a second short of the cooldown, then 0.6 s more, puts the return within the last 0.1 s
    // step past it.
    game.world.Tick(prop.cooldown - 0.5f);
    EXPECT_TRUE(prop.isDead);
    game.world.Tick(0.6f);
    EXPECT_FALSE(prop.isDead);
    EXPECT_EQ(events, (std::vector<std::string>{"restore"}));
    EXPECT_TRUE(prop.view->activeSelf());
    EXPECT_FLOAT_EQ(prop.HP, 10);
    EXPECT_EQ(prop.numberOfResources, 10);
    EXPECT_EQ(VisibleBlocks(), static_cast<int>(prop.meshes.size()));
    // One restoration only.
    game.world.Tick(prop.cooldown + 1);
    EXPECT_EQ(events, (std::vector<std::string>{"restore"}));
}

TEST_F(ResourcePropsTest, PropsAreNeverHealedAndPartsRefuseToBe) {
    Start(10);
    Released(5);
    // Healing the prop is silently ignored, while healing a part throws, so callers are meant to
    // go through DetectionTarget, which leads from a part to its prop.
    prop.Heal(5, HealType::HP);
    EXPECT_FLOAT_EQ(prop.HP, 5);
    auto* part = root.GetComponentInChildren<PropElementPart>();
    EXPECT_EQ(part->DetectionTarget(), &prop);
    EXPECT_THROW(part->Heal(1, HealType::HP), std::logic_error);
}

TEST(ResourcePropsSinkTest, TheTreeSinksToAnAbsoluteDepthAsItsHealthFalls) {
    GameTest::GameTestWorld game;
    Engine::GameObject& root = game.Spawn("Tree");
    auto& tree = *root.GetComponent<ResourcePropsElement>();
    tree.HP = 10;
    game.Frames(1);
    // The hit counts without a character: a null one is accepted here.
    tree.GetDamage(5, ToolType::Axe, nullptr);
    game.Frames(40);  // the 0.5 s sink has ended
    // The depth is scale × (health fraction - 1): half a scale down at 5 of 10 health, three
    // quarters at 2.5. It follows from the health alone, so the second hit does not add to the
    // first depth.
    EXPECT_NEAR(tree.view->transform().localPosition().y, tree.scale * (0.5f - 1), 1e-4f);
    tree.GetDamage(2.5f, ToolType::Axe, nullptr);
    game.Frames(40);
    EXPECT_NEAR(tree.view->transform().localPosition().y, tree.scale * (0.25f - 1), 1e-4f);
}

TEST_F(ResourcePropsTest, EveryPickupThatArrivesAddsOneUnitEvenWhenTheCollectorStandsStill) {
    Start(100);
    const int before = game.Units("Rock");
    ASSERT_EQ(Released(30), 3);
    // The miner never moves, so the pickups sit out their full wait before flying, which 5 s
    // covers.
    EXPECT_TRUE(game.RunUntil([this] { return Pickups() == 0; }, 5));
    EXPECT_EQ(game.Units("Rock"), before + 3);
}

TEST_F(ResourcePropsTest, PickupsOfAPropThatIsGoneCreditNothing) {
    Start(100);
    const int before = game.Units("Rock");
    ASSERT_EQ(Released(20), 2);
    // With the prop gone the pickups still run their course and vanish, but no unit is added.
    game.world.Destroy(root);
    EXPECT_TRUE(game.RunUntil([this] { return Pickups() == 0; }, 5));
    EXPECT_EQ(game.Units("Rock"), before);
}

TEST_F(ResourcePropsTest, APickupGoneBeforeArrivingLeavesItsPropAndTheOthersAsTheyWere) {
    Start(100);
    const int before = game.Units("Rock");
    ASSERT_EQ(Released(20), 2);
    // One of the two pickups is removed early, so just the other one adds its unit.
    game.world.Destroy(game.scene.FindObjectsOfType<ResourceElement>().front()->gameObject());
    EXPECT_TRUE(game.RunUntil([this] { return Pickups() == 0; }, 5));
    EXPECT_EQ(game.Units("Rock"), before + 1);
    // The prop holds nothing of the pickups it released once they are all gone.
    ASSERT_EQ(Released(10), 1);
    // The third pickup loses its prop before arriving, so the total stays at one above the start.
    game.world.Destroy(root);
    EXPECT_TRUE(game.RunUntil([this] { return Pickups() == 0; }, 5));
    EXPECT_EQ(game.Units("Rock"), before + 1);
}

}  // namespace
