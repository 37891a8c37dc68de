/*
 * Runs spawned zombies and a pig frame by frame and checks what steers them, what they look like
 * and carry, and what a kill pays. An EnemyController turns either its wandering goal or the
 * player seen by its TargetDetector into an input for the character, and the tests read that input
 * back through movement(). Some tests call Update directly to examine a single step, while others
 * run whole frames so that physics, detectors and spawned objects take part. Positions are chosen
 * around the detector's reach: a player 4 or 5 units away is seen, one at 12 is not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "characters/DamageDetector.h"
#include "characters/HandPlacer.h"
#include "characters/ToolController.h"
#include "enemies/CoinSpawner.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyFixture.h"
#include "enemies/EnemyWeaponCustomizer.h"
#include "enemies/PigController.h"
#include "enemies/TargetDetector.h"
#include "engine/core/Log.h"
#include "engine/graphics/SkinnedMeshStandIn.h"
#include "engine/physics/CharacterMover.h"
#include "world/ResourceElement.h"

namespace {

using Game::Scripts::Character::EnemyController;
using Game::Scripts::Character::EnemyWeaponCustomizer;
using Game::Scripts::Character::HandPlacer;
using Game::Scripts::Character::PigController;
using Game::Scripts::Character::TargetDetector;
using Game::Scripts::Craft::ToolController;
using Game::Scripts::Craft::ToolType;
using Game::Scripts::InteractiveObjects::ResourceElement;

class EnemyBehaviourTest : public EnemyTest::EnemyFixture {
protected:
    // One zombie of the given skin standing at `at`, set up and through its first frame.
    CharacterController& Zombie(int view, Engine::Vector3 at = {}) {
        // The unit just spawned is taken to be the last of the living. Its position is set again
        // after Spawn, so that tests can rely on distances wherever the zone put it.
        auto& zone = Zone(at, nullptr, -1.f);
        spawner->Spawn(&zone, 1, CharacterData{10, 0, 10, 0, view});
        CharacterController& unit = *Living().back();
        unit.transform().SetPosition(at);
        game.Frames(1);
        return unit;
    }
    // The result is dereferenced unchecked, so the character must carry an EnemyController.
    static EnemyController& Mind(CharacterController& c) { return *c.GetComponent<EnemyController>(); }
    static Engine::Vector2 LastInput(CharacterController& c) { return c.movement(); }
};

// Each Update moves the current direction toward the goal by the share timer / dt, held at 1, and
// then adds the frame time to the timer.
TEST_F(EnemyBehaviourTest, WanderingEasesTowardTheGoalOverTheLeg) {
    CharacterController& zombie = Zombie(0);
    EnemyController& mind = Mind(zombie);
    EXPECT_GE(mind.dt, 1.f);
    EXPECT_LE(mind.dt, 3.f);
    EXPECT_LT(mind.targetDirection.magnitude(), 1.f);

    struct Case {
        float fraction;  // of the leg already spent
        float expected;  // share of the way to the goal covered this frame
    };
    // At a quarter of the leg the direction goes from (0.2, -0.1) to (0.05, 0.075), a quarter of
    // the difference (-0.6, 0.7). At 1.7 the share is cut to 1, so the direction lands on the goal
    // and does not overshoot it.
    for (const Case c : {Case{0, 0}, Case{0.25f, 0.25f}, Case{1, 1}, Case{1.7f, 1}}) {
        // Update writes the eased direction back into currentDirection, so the start must be set
        // again for each case or the errors would build up from one case to the next.
        mind.currentDirection = {0.2f, -0.1f};
        mind.targetDirection = {-0.4f, 0.6f};
        mind.timer = c.fraction * mind.dt;
        const float timerBefore = mind.timer;
        mind.Update();
        const Engine::Vector2 want = Engine::Vector2{0.2f, -0.1f} + Engine::Vector2{-0.6f, 0.7f} * c.expected;
        EXPECT_NEAR(mind.currentDirection.x, want.x, 1e-5f) << c.fraction;
        EXPECT_NEAR(mind.currentDirection.y, want.y, 1e-5f) << c.fraction;
        EXPECT_EQ(LastInput(zombie), mind.currentDirection) << "the input goes to the character";
        // The timer goes on growing even in the case past the end of the leg, so this call by
        // itself does not start a new one.
        EXPECT_FLOAT_EQ(mind.timer, timerBefore + game.world.deltaTime());
    }
}

TEST_F(EnemyBehaviourTest, ANewLegStartsWhenTheOldOneIsUpAndInputsStayInsideTheCircle) {
    CharacterController& zombie = Zombie(0);
    EnemyController& mind = Mind(zombie);
    int legs = 0;
    float lastDt = mind.dt;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        game.Frames(1);
        EXPECT_LT(LastInput(zombie).magnitude(), 1.f);
        // A new leg shows as a timer that has hardly begun together with a changed length. The
        // margin of one and a half frames allows for the timer having already advanced once, and
        // the length check keeps the same leg from being counted twice.
        if (mind.timer < game.world.deltaTime() * 1.5f && mind.dt != lastDt) {
            ++legs;
            lastDt = mind.dt;
        }
    }
    // Legs last between 1 and 3 seconds, so twelve seconds hold at least 12 / 3 = 4 and at most 12
    // / 1 = 12 of them.
    EXPECT_GE(legs, 4) << "twelve seconds hold four legs of at most three";
    EXPECT_LE(legs, 12);
}

// Two frames follow each move so that the overlap can be noticed before the check. The pig starts
// within reach and later leaves while the player is tracked, which covers both ways in which a
// wrong collider could disturb the result.
TEST_F(EnemyBehaviourTest, TheDetectorTracksOnlyThePlayerAndOnlyItsLeaveClearsIt) {
    CharacterController& zombie = Zombie(0, {0, 0, 0});
    auto& detector = *zombie.GetComponentInChildren<TargetDetector>();
    Engine::GameObject& player = Player({30, 0, 0});
    Engine::GameObject& other = game.Spawn("Pig", {3, 0, 0});
    game.Frames(2);
    EXPECT_FALSE(detector.player);

    // The pig walks in and out: nothing.
    other.transform().SetPosition({1, 0, 1});
    game.Frames(2);
    EXPECT_FALSE(detector.player);

    player.transform().SetPosition({4, 0, 0});
    game.Frames(2);
    EXPECT_EQ(detector.player.Get(), &player.transform());
    other.transform().SetPosition({40, 0, 40});
    game.Frames(2);
    EXPECT_EQ(detector.player.Get(), &player.transform()) << "another collider's leave keeps the player";

    player.transform().SetPosition({12, 0, 0});
    game.Frames(2);
    EXPECT_FALSE(detector.player);
}

// While a player is seen, the input is the flat direction to the player, scaled to length 0.5.
// From the origin, a player at (3, 0, 4) would give (0.6, 0.8) * 0.5 = (0.3, 0.4). The leg timer
// stands still meanwhile, so wandering can resume where it stopped.
TEST_F(EnemyBehaviourTest, AChasingZombieWalksAtThePlayerAtHalfStrengthWithoutSpendingItsLeg) {
    CharacterController& zombie = Zombie(0, {0, 0, 0});
    EnemyController& mind = Mind(zombie);
    Engine::GameObject& player = Player({3, 0, 4});
    game.Frames(2);
    ASSERT_TRUE(mind.playerDetector->player);

    mind.timer = 0.5f;
    mind.Update();
    // The zombie has already walked for some frames, so the expected direction is worked out from
    // its present position and not from where it was spawned. World x and z become the input's x
    // and y.
    const Engine::Vector3 own = zombie.transform().position();
    const Engine::Vector3 at = player.transform().position();
    const Engine::Vector2 toPlayer = Engine::Vector2{at.x - own.x, at.z - own.z}.normalized() * 0.5f;
    EXPECT_NEAR(LastInput(zombie).x, toPlayer.x, 1e-5f);
    EXPECT_NEAR(LastInput(zombie).y, toPlayer.y, 1e-5f);
    EXPECT_NEAR(LastInput(zombie).magnitude(), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(mind.timer, 0.5f);

    // Right above or below the player: no direction at all.
    player.transform().SetPosition({own.x, own.y + 3, own.z});
    mind.Update();
    EXPECT_EQ(LastInput(zombie), (Engine::Vector2{0, 0}));
}

// The controller keeps a copy of what its detector sees; the copy must follow whichever detector
// the controller holds, shared or swapped, and empty when that detector goes.
TEST_F(EnemyBehaviourTest, AZombieChasesWhateverItsCurrentDetectorSeesAndNoOneOnceItIsGone) {
    CharacterController& a = Zombie(0, {0, 0, 0});
    CharacterController& b = Zombie(0, {40, 0, 0});
    EnemyController& mindA = Mind(a);
    EnemyController& mindB = Mind(b);
    TargetDetector* seeing = mindA.playerDetector.Get();
    TargetDetector* blind = mindB.playerDetector.Get();
    Engine::GameObject& player = Player({3, 0, 4});
    game.Frames(2);
    ASSERT_TRUE(seeing->player);
    ASSERT_FALSE(blind->player);
    // One frame of the controller, then whether its input points at the player at half strength.
    auto chases = [&](EnemyController& mind, CharacterController& c) {
        mind.Update();
        const Engine::Vector3 own = c.transform().position();
        const Engine::Vector3 at = player.transform().position();
        const Engine::Vector2 want = Engine::Vector2{at.x - own.x, at.z - own.z}.normalized() * 0.5f;
        return (c.movement() - want).magnitude() < 1e-5f;
    };
    EXPECT_TRUE(chases(mindA, a));
    EXPECT_FALSE(chases(mindB, b));

    // Handing over a detector must carry over what it already sees: the player stands still during
    // the swap, so no new enter event comes to fill the copy. The second zombie then chases from
    // 40 units away, because the detector's reach counts and not its own.
    mindA.playerDetector.Reset();
    EXPECT_FALSE(chases(mindA, a)) << "no detector";
    mindB.playerDetector = seeing;
    EXPECT_TRUE(chases(mindB, b)) << "a borrowed detector";

    // Leaving and coming back makes the detector report again. Only its present holder may react,
    // so the first zombie must have stopped listening when it was reset.
    player.transform().SetPosition({12, 0, 0});
    game.Frames(2);
    player.transform().SetPosition({3, 0, 4});
    game.Frames(2);
    ASSERT_TRUE(seeing->player);
    EXPECT_FALSE(chases(mindA, a)) << "the detector it let go of no longer reaches it";
    EXPECT_TRUE(chases(mindB, b));
    mindB.playerDetector = blind;
    EXPECT_FALSE(chases(mindB, b)) << "back on its own";

    mindA.playerDetector = seeing;
    EXPECT_TRUE(chases(mindA, a));
    // Destroying the detector while the player is in view brings no ordinary leave, so the copy
    // must be emptied by the detector's own end. The frame afterwards lets the destruction take
    // effect.
    game.world.Destroy(*seeing);
    game.Frames(1);
    EXPECT_FALSE(chases(mindA, a)) << "no detector, no chase";
}

// Skins come from templates with skeletons of their own. Bones left pointing there would keep the
// mesh from following this zombie, so each one has to be a descendant of the zombie and active.
TEST_F(EnemyBehaviourTest, EachSkinIndexPutsOnItsOwnLookBoundToTheZombiesOwnBones) {
    std::vector<std::string> textures;
    for (int view : {0, 1, 2}) {
        CharacterController& zombie = Zombie(view, {view * 20.f, 0, 0});
        auto& body = *Mind(zombie).mesh;
        textures.push_back(body.material.texture);
        ASSERT_EQ(body.bones.size(), 6u);
        for (const auto& bone : body.bones) {
            ASSERT_TRUE(bone);
            EXPECT_TRUE(bone->IsChildOf(zombie.transform()));
            EXPECT_TRUE(bone->gameObject().activeInHierarchy()) << "the live skeleton, not a template's";
        }
    }
    EXPECT_NE(textures[0], textures[1]);
    EXPECT_NE(textures[1], textures[2]);
    EXPECT_NE(textures[0], textures[2]);
}

// Bones are matched by name: Head exists on both skeletons, Tail only on the template. The
// unmatched and the empty entry stay in the list as empty ones, because a skinned mesh refers to
// bones by index and closing the gap would shift Head from 2 to 0.
TEST_F(EnemyBehaviourTest, ASkinBoneMissingOnTheZombieLeavesAnEmptyEntry) {
    CharacterController& zombie = Zombie(0);
    // A template on a skeleton of its own, one of whose bones the zombie lacks.
    Engine::GameObject& rig = game.world.CreateObject("Other Rig");
    Engine::GameObject& head = game.world.CreateObject("Head", &rig.transform());
    Engine::GameObject& tail = game.world.CreateObject("Tail", &rig.transform());
    auto& skin = rig.AddComponent<Engine::SkinnedMeshStandIn>();
    skin.material.texture = "SkinZombieDark";
    skin.bones = {Engine::Ref<Engine::Transform>(&tail.transform()), Engine::Ref<Engine::Transform>(),
                  Engine::Ref<Engine::Transform>(&head.transform())};

    EnemyController& mind = Mind(zombie);
    mind.UpdateMeshRenderer(&skin, {});
    const auto& bones = mind.mesh->bones;
    ASSERT_EQ(bones.size(), 3u);
    EXPECT_FALSE(bones[0]);
    EXPECT_FALSE(bones[1]);
    ASSERT_TRUE(bones[2]);
    EXPECT_TRUE(bones[2]->IsChildOf(zombie.transform()));
    EXPECT_EQ(mind.mesh->material.texture, "SkinZombieDark");
}

TEST_F(EnemyBehaviourTest, AnUnknownSkinIndexKeepsTheTemplatesLookWithAWarning) {
    // The capture has to exist before the zombie is made, since the warning comes while its look
    // is being set up.
    Engine::LogCapture log;
    CharacterController& zombie = Zombie(7);
    EXPECT_EQ(Mind(zombie).mesh->material.texture, "SkinZombie");
    EXPECT_FALSE(log.Warnings().empty());
}

// A weapon from the skin's list replaces the default one, is shown at scale 0.65 and turns off the
// hand placing.
TEST_F(EnemyBehaviourTest, TheSkinsWeaponListArmsTheZombieAndSwitchesTheHandsOff) {
    CharacterController& zombie = Zombie(1);
    auto& weapons = *zombie.GetComponent<EnemyWeaponCustomizer>();
    const auto& list = weapons._tools[1]._tools;
    auto& hand = *zombie.GetComponent<ToolController>();
    game.Frames(1);
    ASSERT_EQ(hand.handPlace->childCount(), 1) << "the default weapon made first is gone";
    EXPECT_EQ(hand.ToolType, ToolType::Sword);
    EXPECT_NEAR(hand.handPlace->GetChild(0).localScale().x, 0.65f, 1e-6f);
    const float damage = zombie.GetComponentInChildren<DamageDetector>(true)->damage;
    // Which weapon of the list is picked is not fixed, so the damage only has to match one of
    // them.
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](const auto* t) { return t->damage == damage; }));
    EXPECT_FALSE(zombie.GetComponent<HandPlacer>()->ikActive);
}

// The zombie is spawned by hand here because the Zombie helper runs a frame, and the list must be
// emptied before the weapon is chosen in that first frame.
TEST_F(EnemyBehaviourTest, AnEmptyWeaponListKeepsTheDefaultToolAndTheHandsOn) {
    auto& zone = Zone({0, 0, 0});
    spawner->Spawn(&zone, 1, CharacterData{10, 0, 10, 0, 0});
    CharacterController& zombie = *Living().back();
    zombie.GetComponent<EnemyWeaponCustomizer>()->_tools[0]._tools.clear();
    // Switched on beforehand, so that the check at the end shows that nobody turned it off.
    zombie.GetComponent<HandPlacer>()->ikActive = true;
    game.Frames(2);

    auto& hand = *zombie.GetComponent<ToolController>();
    const auto* tool = Mind(zombie).tool;
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(hand.handPlace->childCount(), 1);
    EXPECT_NEAR(hand.handPlace->GetChild(0).localScale().x, 1.f, 1e-6f);
    EXPECT_FLOAT_EQ(zombie.GetComponentInChildren<DamageDetector>(true)->damage, tool->damage);
    EXPECT_TRUE(zombie.GetComponent<HandPlacer>()->ikActive);
}

// The kill creates one flying coin per configured coin, aimed at the player, and money is added
// only when a coin lands. Zero coins must create none and pay nothing.
TEST_F(EnemyBehaviourTest, AKillDropsTheConfiguredCoinsAndEachArrivalAddsOne) {
    for (int coins : {0, 3}) {
        balance.NumberOfCoinsFromEnemy = coins;
        // Each round takes place at its own spot, x = 0 and x = 120, with the player 30 units from
        // the zombie so that the coins are still in flight when they are counted.
        Engine::GameObject& player = Player({coins * 40.f, 0, -30});
        CharacterController& zombie = Zombie(0, {coins * 40.f, 0, 0});
        const int before = game.data.Money();
        std::vector<int> moneyAtArrival;
        game.Frames(1);

        zombie.GetDamage(100, ToolType::Sword, nullptr);
        game.Frames(1);
        std::vector<ResourceElement*> flying = game.scene.FindObjectsOfType<ResourceElement>();
        ASSERT_EQ(flying.size(), static_cast<std::size_t>(coins));
        for (ResourceElement* c : flying) {
            EXPECT_EQ(c->target.Get(), player.GetComponent<CharacterController>());
            // This handler must already see its own coin paid, so the payment has to run before
            // it. Starting from 10, three coins give the readings 11, 12 and 13.
            c->OnElementMovementEnd().Subscribe([&] { moneyAtArrival.push_back(game.data.Money()); });
        }
        EXPECT_EQ(game.data.Money(), before) << "nothing is paid before a coin arrives";
        // Waiting until no coin is left also ends the use of moneyAtArrival, which the handlers
        // hold by reference and which lives for one round only.
        ASSERT_TRUE(
            game.RunUntil([&] { return game.scene.FindObjectsOfType<ResourceElement>().empty(); }, 10));
        EXPECT_EQ(game.data.Money(), before + coins);
        ASSERT_EQ(moneyAtArrival.size(), static_cast<std::size_t>(coins));
        for (int i = 0; i < coins; ++i)
            EXPECT_EQ(moneyAtArrival[i], before + i + 1) << "one coin per arrival";
        // The old player is removed, and a frame run, so that the next round has a single player
        // for its coins to fly to.
        player.world().Destroy(player);
        game.Frames(1);
    }
}

// Pigs pick legs of the same 1 to 3 seconds as zombies and pass their current direction unchanged
// to the body.
TEST(PigTest, APigWandersInsideTheCircleAndWalks) {
    GameTest::GameTestWorld game;
    Engine::GameObject& pig = game.Spawn("Pig", {0, 0, 0});
    auto& mind = *pig.GetComponent<PigController>();
    auto& body = *pig.GetComponent<Game::Scripts::Character::MovingCharacter>();
    game.Frames(1);
    EXPECT_GE(mind.dt, 1.f);
    EXPECT_LE(mind.dt, 3.f);
    float walked = 0;
    Engine::Vector3 last = pig.transform().position();
    for (int frame = 0; frame < 600; ++frame) {
        game.Frames(1);
        EXPECT_LT(body.movement().magnitude(), 1.f);
        EXPECT_EQ(body.movement(), mind.currentDirection);
        // The distance is summed frame by frame, because a wandering pig may end up close to where
        // it began and the straight distance from the start would then say little.
        walked += Engine::Vector3::Distance(pig.transform().position(), last);
        last = pig.transform().position();
    }
    EXPECT_GT(walked, 1.f);
}

}  // namespace
