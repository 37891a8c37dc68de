/*
 * Tests the chain from tool in hand to landed hit on a spawned character. ToolController passes
 * the tool's kind and damage to the detector, contacts in the detector make MiningController's
 * state machine swing, and the swing drives the animator's speed, the attack layer and the weapon
 * trail. Most tests report contacts by calling the detector's trigger methods and then run frames,
 * because the machine reacts on the next frame. Several tests guard the resting controller, which
 * stops stepping its machine and must still wake for every change that a step would have answered.
 */
#include <gtest/gtest.h>

#include <string>

#include "characters/CharacterAnimationController.h"
#include "characters/CharacterController.h"
#include "characters/DamageDetector.h"
#include "support/GameTestWorld.h"
#include "characters/HandPlacer.h"
#include "characters/MiningController.h"
#include "characters/states/mining/IdleMiningState.h"
#include "characters/states/mining/MiningState.h"
#include "characters/ToolController.h"
#include "characters/ToolView.h"
#include "characters/WeaponPathController.h"
#include "conditions/Condition.h"
#include "engine/animation/Animator.h"
#include "engine/graphics/TrailRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "fsm/StateSimple.h"

namespace {

using Game::Scripts::Character::CharacterAnimationController;
using Game::Scripts::Character::CharacterController;
using Game::Scripts::Character::MiningController;
using Game::Scripts::Character::WeaponPathController;
using Game::Scripts::Character::States::MiningStates::IdleMiningState;
using Game::Scripts::Character::States::MiningStates::MiningState;
using Game::Scripts::Craft::ToolController;
using Game::Scripts::Craft::ToolType;
using Game::UI::PotionType;

// The shipped character, far from everything; contacts are handed to its detector directly.
class MiningTest : public ::testing::Test {
protected:
    GameTest::GameTestWorld game;
    Engine::GameObject& root = game.Spawn("Character");
    // Looked up once and held by reference, so a test that destroys one of these components must
    // not use its reference afterwards.
    MiningController& mining = *root.GetComponent<MiningController>();
    ToolController& hand = *root.GetComponent<ToolController>();
    DamageDetector& detector = *root.GetComponentInChildren<DamageDetector>();
    Engine::Animator& animator = *root.GetComponent<Engine::Animator>();
    // Something to swing at, out of the detector's reach so physics never reports it.
    CharacterController& target = MakeTarget();

    CharacterController& MakeTarget() {
        Engine::GameObject& o = game.scene.CreateObject("Target");
        o.transform().SetPosition({50, 0, 50});
        // This collider is what Touch and Untouch hand to the detector.
        o.AddComponent<Engine::BoxCollider>();
        auto& c = o.AddComponent<CharacterController>();
        // Enough health to outlast every swing, so the target never dies and drops out of the
        // contacts midway.
        c.SetupCustomData({1000, 0, 0, 0, 0});
        return c;
    }
    // Since physics sees no overlap, it sends no exit either: the contact lasts until Untouch or
    // the destruction of one side.
    void Touch() { detector.OnTriggerEnter(*target.gameObject().GetComponent<Engine::BoxCollider>()); }
    void Untouch() { detector.OnTriggerExit(*target.gameObject().GetComponent<Engine::BoxCollider>()); }
    // The machine's current state is the measure, since the animator's flag and layer weight may
    // follow a frame later.
    bool Swinging() const { return dynamic_cast<MiningState*>(mining.Fsm()->StateCurrent()) != nullptr; }
    // Layer 1 carries the swing: weight 1 while swinging, 0 at rest.
    float Weight() const { return animator.GetLayerWeight(1); }
};

// One row of the table: the potion and its multiplier, the tool held, and the swing speed that
// should come out.
struct SwingCase {
    PotionType potion;
    float counter;
    const char* tool;
    float expected;
};

class SwingSpeedTest : public MiningTest, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(SwingSpeedTest, PotionsSpeedUpOnlyTheirTools) {
    const SwingCase c = GetParam();
    // One frame for the spawned components to start before they are used.
    game.Frames(1);
    hand.SetTool(&game.ToolNamed(c.tool), 1);
    mining.Potion(c.potion, c.counter);
    Touch();
    game.Frames(2);  // the first frame switches to swinging, the second applies the speed
    ASSERT_TRUE(Swinging());
    EXPECT_FLOAT_EQ(mining.swingSpeed(), c.expected);
    // The animator has to take the same value, because its pace decides when hits land.
    EXPECT_FLOAT_EQ(animator.speed(), c.expected);
}

// Mining potions act on picks and axes, attack potions on swords. With the wrong tool the
// multiplier of 2 is ignored and the speed stays 1.
INSTANTIATE_TEST_SUITE_P(PotionTable, SwingSpeedTest,
                         ::testing::Values(SwingCase{PotionType::Mining, 2, "Wooden Pick", 2},
                                           SwingCase{PotionType::Mining, 2, "Stone Axe", 2},
                                           SwingCase{PotionType::Mining, 2, "Iron Sword", 1},
                                           SwingCase{PotionType::Attack, 2, "Iron Sword", 2},
                                           SwingCase{PotionType::Attack, 2, "Wooden Pick", 1},
                                           SwingCase{PotionType::Speed, 1, "Wooden Axe", 1},
                                           SwingCase{PotionType::None, 1, "Wooden Axe", 1}));

TEST_F(MiningTest, NothingInReachKeepsTheSwingOffWhateverThePotion) {
    hand.SetTool(&game.ToolNamed("Wooden Pick"), 1);
    // The potion is remembered but has no effect on the speed until a swing runs.
    mining.Potion(PotionType::Mining, 2);
    game.Frames(3);
    EXPECT_FALSE(Swinging());
    EXPECT_FLOAT_EQ(mining.swingSpeed(), 1);
    EXPECT_FLOAT_EQ(Weight(), 0);
    EXPECT_FALSE(animator.GetBool(CharacterAnimationController::Attack));
}

TEST_F(MiningTest, LosingTheLastTargetStopsTheSwingInTheSameFrame) {
    hand.SetTool(&game.ToolNamed("Wooden Pick"), 1);
    mining.Potion(PotionType::Mining, 2);
    game.Frames(1);
    Touch();
    // Long enough for the swing to start its trail.
    game.Frames(30);
    ASSERT_TRUE(Swinging());
    EXPECT_FLOAT_EQ(Weight(), 1);
    EXPECT_TRUE(animator.GetBool(CharacterAnimationController::Attack));
    EXPECT_FLOAT_EQ(animator.speed(), 2);
    // Kept as a plain pointer, so the same trail can be checked after the swing has ended.
    auto* trail = root.GetComponentInChildren<WeaponPathController>()->line.Get();
    ASSERT_NE(trail, nullptr);
    EXPECT_TRUE(trail->enabled());

    Untouch();
    // Within this one frame the state changes, the speed returns from 2 to 1 and the trail goes
    // off. The layer weight and the attack flag are read one frame later.
    game.Frames(1);
    EXPECT_FALSE(Swinging());
    EXPECT_FLOAT_EQ(animator.speed(), 1);
    EXPECT_FALSE(trail->enabled());
    game.Frames(1);
    EXPECT_FLOAT_EQ(Weight(), 0);
    EXPECT_FALSE(animator.GetBool(CharacterAnimationController::Attack));
}

// The controller skips its detector while it knows it empty; that knowledge must follow whichever
// detector it holds.
TEST_F(MiningTest, TheSwingFollowsTheDetectorHeldNowAndStopsWithItsDestruction) {
    hand.SetTool(&game.ToolNamed("Wooden Pick"), 1);
    game.Frames(1);
    Engine::GameObject& spare = game.world.CreateObject("Spare", &root.transform());
    auto& other = spare.AddComponent<DamageDetector>();
    // Set by hand, because this detector is made bare and is not part of the spawned character.
    other.currentCharacter = root.GetComponent<CharacterController>();
    auto* box = target.gameObject().GetComponent<Engine::BoxCollider>();
    // The contact exists before the controller holds this detector, so after the switch it has to
    // be noticed without a new entry event.
    other.OnTriggerEnter(*box);
    game.Frames(1);
    EXPECT_FALSE(Swinging()) << "a detector it does not hold";

    // Plain assignment is the whole handover; no other call tells the controller about it.
    mining._damageDetector = &other;
    game.Frames(1);
    EXPECT_TRUE(Swinging());
    other.OnTriggerExit(*box);
    game.Frames(1);
    EXPECT_FALSE(Swinging());

    mining._damageDetector = &detector;
    // The first detector has had no contact so far, so this is its first.
    Touch();
    game.Frames(1);
    EXPECT_TRUE(Swinging());
    // Entering and leaving empties the released detector. If the controller still listened to it,
    // the swing would stop here although its own detector has a target.
    other.OnTriggerEnter(*box);
    other.OnTriggerExit(*box);
    game.Frames(1);
    EXPECT_TRUE(Swinging()) << "the detector it let go of no longer counts";

    // Destroyed while its list still holds the target: the swing must end without any exit being
    // reported.
    game.world.Destroy(detector);
    game.Frames(2);
    EXPECT_FALSE(Swinging());
}

// With nothing in reach the controller stops stepping its machine once the swing is known to be off.
// Anything a step would have answered must still be answered: a swing turned on elsewhere is turned
// off again, and a transition added to the machine afterwards is taken.
TEST_F(MiningTest, AnIdleControllerStillAnswersWhatItsStepWould) {
    // Enough frames for the idle state to settle and the controller to come to rest, which is
    // repeated before each change below.
    game.Frames(3);
    auto* idle = dynamic_cast<IdleMiningState*>(mining.Fsm()->StateCurrent());
    ASSERT_NE(idle, nullptr);
    // Changed from outside on a resting controller; the very next frame has to put it back to 0.
    animator.SetLayerWeight(1, 0.5f);
    game.Frames(1);
    EXPECT_FLOAT_EQ(Weight(), 0);
    game.Frames(2);
    animator.SetBool(CharacterAnimationController::Attack, true);
    game.Frames(1);
    EXPECT_FALSE(animator.GetBool(CharacterAnimationController::Attack));
    game.Frames(2);
    // Rebinding resets the animator, and a weight set after that must still wake the controller.
    animator.Rebind();
    animator.SetLayerWeight(1, 1);
    game.Frames(1);
    EXPECT_FLOAT_EQ(Weight(), 0);

    game.Frames(2);
    auto elsewhere = Quillfen::Fsm::State::Simple("Elsewhere");
    mining.Fsm()->StatesCollection.Add(elsewhere);
    // The condition is always true, so the first step of the machine takes this transition. A
    // controller that kept resting would stay in idle.
    mining.Fsm()->StatesCollection.Transitions.From(idle).To(elsewhere.get()).Set(
        Quillfen::Conditions::Condition::True());
    game.Frames(1);
    EXPECT_EQ(mining.Fsm()->StateCurrent(), static_cast<Quillfen::Fsm::State*>(elsewhere.get()));
}

// The animator keeps a byte of the resting controller: whichever of the two goes first, the other
// carries on (the sanitizer build sees a write into a freed controller).
TEST_F(MiningTest, AnIdleControllerAndItsAnimatorMayGoInEitherOrder) {
    game.Frames(3);
    // First order: the animator goes while the controller rests. The controller then has to wake
    // for a contact and swing without it.
    game.world.Destroy(animator);
    game.Frames(2);
    Touch();
    game.Frames(1);
    EXPECT_TRUE(Swinging());

    Engine::GameObject& other = game.Spawn("Character");
    auto& otherAnimator = *other.GetComponent<Engine::Animator>();
    game.Frames(3);
    // Second order, on a fresh character: the controller goes and the animator stays.
    game.world.Destroy(*other.GetComponent<MiningController>());
    game.Frames(1);
    // Both calls change what the resting controller was watching, so they would write to its byte
    // if the animator still held it. There is no expectation to check; getting through is the
    // result.
    otherAnimator.SetLayerWeight(1, 0.5f);
    otherAnimator.Rebind();
    game.Frames(1);
}

TEST_F(MiningTest, TheSwingAnimationLandsHitsAtTheAnimatorsPace) {
    hand.SetTool(&game.ToolNamed("Iron Sword"), 1);
    int swings = 0;
    detector.OnDamage().Subscribe([&swings] { ++swings; });
    game.Frames(1);
    Touch();
    game.Frames(240);  // four seconds
    const int normal = swings;
    EXPECT_GE(normal, 4);
    // The sword takes 5 per hit at full strength, and with a single target each announced swing is
    // one hit: 4 swings would leave 980.
    EXPECT_FLOAT_EQ(target.characterData.CurrentHp, 1000 - 5.f * static_cast<float>(normal));

    swings = 0;
    mining.Potion(PotionType::Attack, 2);
    game.Frames(240);
    // Doubled pace gives twice the swings in the same time. One more or less is allowed, since a
    // swing can fall on either side of the window's edge.
    EXPECT_NEAR(swings, 2 * normal, 1);
}

TEST_F(MiningTest, AnEmptyHandInTheSameFrameKeepsTheToolsKindAndDamage) {
    game.Frames(1);
    const auto& axe = game.ToolNamed("Stone Axe");
    hand.SetTool(&axe, 1);
    // Called with no frame in between, so the axe is taken away in the frame it was given.
    hand.SetTool(nullptr, 1);
    game.Frames(1);
    // The model is gone after the frame, while kind and damage stay those of the axe: clearing the
    // hand does not reset them.
    EXPECT_EQ(hand.handPlace->childCount(), 0);
    EXPECT_EQ(hand.ToolType, ToolType::Axe);
    EXPECT_EQ(detector.ToolType, ToolType::Axe);
    EXPECT_FLOAT_EQ(detector.damage, axe.damage);
}

TEST_F(MiningTest, AToolIsShownAtItsOffsetsAndScale) {
    game.Frames(1);
    const auto& pick = game.ToolNamed("Golden Pick");
    // Replaced at once by the pick, so the count below also shows that the first model does not
    // linger.
    hand.SetTool(&game.ToolNamed("Wooden Axe"), 1);
    hand.SetTool(&pick, 0.65f);
    // The replaced model leaves with the end of the frame; before that, child 0 need not be the
    // new one.
    game.Frames(1);
    ASSERT_EQ(hand.handPlace->childCount(), 1);
    Engine::Transform& model = hand.handPlace->GetChild(0);
    EXPECT_EQ(hand.currentTool.Get(),
              model.gameObject().GetComponent<Game::Scripts::InteractiveObjects::ToolView>());
    EXPECT_FLOAT_EQ(hand.currentTool->damage, pick.damage);
    EXPECT_FLOAT_EQ(model.localScale().x, 0.65f);
    EXPECT_FLOAT_EQ(model.localScale().z, 0.65f);
    EXPECT_FLOAT_EQ(model.localPosition().y, pick.transformOffset.y);
    EXPECT_FLOAT_EQ(model.localPosition().z, pick.transformOffset.z);
    // Compared by angle, since a quaternion and its negative are the same rotation and their
    // components would differ.
    EXPECT_NEAR(Engine::Quaternion::Angle(model.localRotation(), Engine::Quaternion::Euler(pick.eulerOffset)),
                0, 0.01f);
    EXPECT_EQ(hand.ToolType, ToolType::Pick);
    EXPECT_FLOAT_EQ(detector.damage, pick.damage);
    // The model knows who holds it.
    EXPECT_EQ(hand.currentTool->rootDamageble.Get(), root.GetComponent<CharacterController>());
}

}  // namespace

namespace {

// StartLine looks up the trail of the tool held at that moment and keeps it in line, and EndLine
// switches that one off.
TEST_F(MiningTest, EachSwingStartsAFreshTrailOnTheToolNowInHand) {
    auto& path = *root.GetComponentInChildren<WeaponPathController>();
    game.Frames(1);
    path.StartLine();  // an empty hand has no trail: nothing happens
    EXPECT_FALSE(path.line);

    hand.SetTool(&game.ToolNamed("Wooden Axe"), 1);
    game.Frames(1);
    path.StartLine();
    Engine::TrailRenderer* first = path.line.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->enabled());
    // Gives the trail time to record points, so there is something for the next StartLine to
    // clear.
    game.Frames(5);
    EXPECT_FALSE(first->points().empty());
    path.StartLine();
    EXPECT_TRUE(first->points().empty());  // a new swing does not join the last one

    // In the frame of a tool change the old model is still there, going: its trail is skipped.
    hand.SetTool(&game.ToolNamed("Iron Sword"), 1);
    path.StartLine();
    Engine::TrailRenderer* second = path.line.Get();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    path.EndLine();
    EXPECT_FALSE(second->enabled());
}

// Each hand is pulled only if the placer is active and that hand has a target; the weight read
// from the animator shows whether it is.
TEST_F(MiningTest, HandsReachForTheirTargetsOnlyWhileSwitchedOn) {
    auto& placer = *root.GetComponent<Game::Scripts::Character::HandPlacer>();
    Engine::GameObject& grip = game.scene.CreateObject("Grip");
    grip.transform().SetPosition({1, 2, 3});
    placer.rightHandTarget = &grip.transform();
    // The target alone is not enough: with the switch still off the weight stays 0.
    game.Frames(2);
    EXPECT_FLOAT_EQ(animator.GetIKPositionWeight(Engine::AvatarIKGoal::RightHand), 0);

    placer.ikActive = true;
    game.Frames(1);
    EXPECT_FLOAT_EQ(animator.GetIKPositionWeight(Engine::AvatarIKGoal::RightHand), 1);
    // The goal is the grip's world position, so z is 3.
    EXPECT_FLOAT_EQ(animator.GetIKPosition(Engine::AvatarIKGoal::RightHand).z, 3);
    EXPECT_FLOAT_EQ(animator.GetIKPositionWeight(Engine::AvatarIKGoal::LeftHand), 0);  // no left target
}

}  // namespace
