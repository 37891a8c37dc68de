/*
 * Checks which objects a DamageDetector lists as contacts and what one Attack does to them.
 * Characters and props are placed in or out of its trigger box, and a physics step then reports
 * who entered or left; Attack works on the list as it stands, without a step. The list has one
 * entry per object while damage goes out once per target, so a prop with several parts fills
 * several entries but is hit once. The tests also cover the mirrored count, removal through death
 * or destruction, and the layer filter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "characters/CharacterController.h"
#include "characters/DamageDetector.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "world/PropElementPart.h"
#include "world/ResourcePropsElement.h"

namespace {

using Engine::Vector3;
using Game::Scripts::Character::CharacterController;
using Game::Scripts::Craft::ToolType;
using Game::Scripts::InteractiveObjects::PropElementPart;
using Game::Scripts::InteractiveObjects::ResourcePropsElement;

// A detector at the origin with a prop of two parts and a zombie inside it.
class DamageDetectorTest : public ::testing::Test {
protected:
    Engine::LogCapture log;  // the bare props here warn that they yield nothing
    Engine::World world{1};
    Engine::PhysicsWorld& physics = world.Module<Engine::PhysicsWorld>();
    Engine::Scene& scene = world.CreateScene("Detector");
    // Declared before the detector, which is created as its child. At z = -1.5 it stands inside
    // the trigger box, which reaches 2 units each way, so the owner being left out is put to the
    // test.
    CharacterController& owner = MakeCharacter("Owner", {0, 0, -1.5f});
    DamageDetector& detector = MakeDetector();

    DamageDetectorTest() {
        // Without ground and gravity everything stays where it is placed, and contacts change only
        // when a test changes them.
        physics.SetGroundEnabled(false);
        physics.SetGravity(Vector3::zero());
    }

    CharacterController& MakeCharacter(const char* name, Vector3 at) {
        Engine::GameObject& o = scene.CreateObject(name);
        o.transform().SetPosition(at);
        // The mover is the body that the trigger detects; characters get no other collider here.
        o.AddComponent<Engine::CharacterMover>().center = {0, 1, 0};
        auto& c = o.AddComponent<CharacterController>();
        // Set-up runs before a test can subscribe, so its own damage event does not reach the hit
        // counters.
        c.SetupCustomData({100, 0, 0, 0, 0});
        return c;
    }
    DamageDetector& MakeDetector() {
        Engine::GameObject& o = scene.CreateObject("Detector", &owner.transform());
        // A world position, set after parenting, so the box is centred on the origin and not on
        // the owner.
        o.transform().SetPosition({0, 0, 0});
        auto& box = o.AddComponent<Engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {4, 4, 4};
        auto& d = o.AddComponent<DamageDetector>();
        // With an axe, 10 damage costs a prop of the matching type 10 and a character a fifth, 2.
        d.damage = 10;
        d.ToolType = ToolType::Axe;
        return d;
    }
    // A prop whose parts each have their own collider.
    ResourcePropsElement& MakeProp(Vector3 at, int parts) {
        Engine::GameObject& o = scene.CreateObject("Prop");
        o.transform().SetPosition(at);
        auto& prop = o.AddComponent<ResourcePropsElement>();
        prop.HP = 100;
        prop.effectiveType = ToolType::Axe;
        for (int i = 0; i < parts; ++i) {
            Engine::GameObject& part = scene.CreateObject("Part", &o.transform());
            // Parts are 0.3 wide and 0.3 apart, so they stand side by side, and the few used here
            // all fit in the box.
            part.transform().SetLocalPosition({0.3f * static_cast<float>(i), 0.5f, 0});
            part.AddComponent<Engine::BoxCollider>().size = {0.3f, 0.3f, 0.3f};
            part.AddComponent<PropElementPart>();
        }
        return prop;
    }
    // Entering, leaving and destruction reach the contact list during a tick, so a test steps
    // after arranging objects and before reading the count.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) world.Tick(0.02f);
    }
};

TEST_F(DamageDetectorTest, ASwingHitsEachDistinctTargetOnceAndAnnouncesItselfOnce) {
    int swings = 0;
    detector.OnDamage().Subscribe([&swings] { ++swings; });
    detector.Attack();  // nothing inside yet
    // A swing that meets nothing is still announced.
    EXPECT_EQ(swings, 1);

    ResourcePropsElement& prop = MakeProp({0, 0, 0}, 3);
    CharacterController& zombie = MakeCharacter("Zombie", {1, 0, 0});
    int propHits = 0;
    int zombieHits = 0;
    prop.OnDamage().Subscribe([&propHits] { ++propHits; });
    zombie.OnDamage().Subscribe([&zombieHits] { ++zombieHits; });
    Step();
    ASSERT_EQ(detector.NumOfContacts(), 4);  // three parts and the zombie; never the owner

    detector.Attack();
    EXPECT_EQ(swings, 2);
    EXPECT_EQ(propHits, 1);
    // Three parts were listed, but the prop loses 10 once and not 30.
    EXPECT_FLOAT_EQ(prop.HP, 90);
    EXPECT_EQ(zombieHits, 1);
    EXPECT_FLOAT_EQ(zombie.characterData.CurrentHp, 98);  // an axe deals a fifth to characters
    EXPECT_FLOAT_EQ(owner.characterData.CurrentHp, 100);
}

TEST_F(DamageDetectorTest, OneReaderAtATimeIsToldTheNumberOfEntriesAsItChanges) {
    CharacterController& first = MakeCharacter("First reader", {50, 0, 50});
    CharacterController& second = MakeCharacter("Second reader", {60, 0, 60});
    int firstCount = -1;
    int secondCount = -1;
    // The current count is written at once. After that the detector keeps the caller's int up to
    // date for as long as the reader lives or until StopMirror, so the int has to last that long.
    ASSERT_TRUE(detector.MirrorContacts(first, firstCount));
    EXPECT_EQ(firstCount, 0);
    EXPECT_FALSE(detector.MirrorContacts(second, secondCount)) << "taken while the first lives";
    // A refused reader's variable is left untouched.
    EXPECT_EQ(secondCount, -1);

    CharacterController& zombie = MakeCharacter("Zombie", {1, 0, 0});
    MakeProp({-1, 0, 0}, 2);
    Step();
    // One entry for the zombie and one for each of the two parts.
    EXPECT_EQ(firstCount, 3);
    // Destroyed while inside the box, so the entry has to go without the zombie moving out.
    world.Destroy(zombie.gameObject());
    Step();
    EXPECT_EQ(firstCount, 2) << "a target's destruction";

    world.Destroy(first.gameObject());
    Step();
    ASSERT_TRUE(detector.MirrorContacts(second, secondCount)) << "free once the first is gone";
    // The new reader starts from the present count, the two prop parts, and not from zero.
    EXPECT_EQ(secondCount, 2);
    detector.StopMirror(second);
    // The newcomer raises the real count to 3, which shows that the stopped mirror no longer
    // follows.
    MakeCharacter("Late", {0, 0, 1});
    Step();
    EXPECT_EQ(detector.NumOfContacts(), 3);
    EXPECT_EQ(secondCount, 2) << "no longer kept";
}

TEST_F(DamageDetectorTest, ATargetDestroyedBySwingLeavesTheListAndTheRestAreStillHit) {
    ResourcePropsElement& prop = MakeProp({0, 0, 0}, 2);
    prop.HP = 10;  // the swing's 10 breaks it
    CharacterController& zombie = MakeCharacter("Zombie", {1, 0, 0});
    Step();
    ASSERT_EQ(detector.NumOfContacts(), 3);

    // Breaking the prop removes entries while the swing is still going through its targets; the
    // zombie must be reached all the same.
    detector.Attack();
    EXPECT_TRUE(prop.isDead);
    EXPECT_FLOAT_EQ(zombie.characterData.CurrentHp, 98);
    // Both parts are gone as soon as Attack returns, with no step in between: 3 - 2 = 1.
    EXPECT_EQ(detector.NumOfContacts(), 1);
    EXPECT_EQ(detector.dmgObjcts().front().target.Get(), &zombie);

    // A zombie killed by the swing drops out the same way.
    zombie.SetupCustomData({1, 0, 0, 0, 0});
    // A fifth of 50 is 10, more than the single health point left.
    detector.damage = 50;
    detector.Attack();
    EXPECT_EQ(detector.NumOfContacts(), 0);
    world.Destroy(zombie.gameObject());
    Step();
    detector.Attack();  // nothing left to hit, nothing dangling
}

TEST_F(DamageDetectorTest, AnObjectEnteringTwiceIsListedOnceAndLeavingRemovesIt) {
    CharacterController& zombie = MakeCharacter("Zombie", {1, 0, 0});
    Step();
    ASSERT_EQ(detector.NumOfContacts(), 1);
    // A second collider on the same object enters without the first leaving.
    zombie.gameObject().AddComponent<Engine::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    Step();
    // Entries are told apart by object and not by collider, so the second collider adds none.
    EXPECT_EQ(detector.NumOfContacts(), 1);

    // Far outside the box's reach of 2; the exit is reported by the next step.
    zombie.transform().SetPosition({20, 0, 0});
    Step();
    EXPECT_EQ(detector.NumOfContacts(), 0);
}

TEST_F(DamageDetectorTest, TheLayerRuleIsAnExactMatchOfOneLayer) {
    CharacterController& a = MakeCharacter("A", {1, 0, 0});
    CharacterController& b = MakeCharacter("B", {-1, 0, 0});
    a.gameObject().SetLayer(3);
    b.gameObject().SetLayer(4);
    // Set before the first step, so both characters enter under this rule. The mask equals layer
    // 3's bit exactly, and A on that layer is kept out.
    detector.currentLayerRoot.value = 1u << 3;
    Step();
    ASSERT_EQ(detector.NumOfContacts(), 1);
    EXPECT_EQ(detector.dmgObjcts().front().target.Get(), &b);

    // Two layers in the mask exclude nothing.
    a.transform().SetPosition({20, 0, 0});
    // Both leave before the mask changes, so that they enter afresh under the new one.
    b.transform().SetPosition({20, 0, 0});
    Step();
    // The mask is now 8 + 16 = 24, which equals neither 8 nor 16. Testing for a shared bit would
    // have kept both out.
    detector.currentLayerRoot.value = (1u << 3) | (1u << 4);
    a.transform().SetPosition({1, 0, 0});
    b.transform().SetPosition({-1, 0, 0});
    Step();
    EXPECT_EQ(detector.NumOfContacts(), 2);
}

TEST_F(DamageDetectorTest, ObjectsThatCannotBeHitAreIgnored) {
    Engine::GameObject& crate = scene.CreateObject("Crate");
    // It sits at the origin, well inside the box, but has neither a character nor a prop to take
    // damage.
    crate.AddComponent<Engine::BoxCollider>();
    Step();
    EXPECT_EQ(detector.NumOfContacts(), 0);
}

}  // namespace
