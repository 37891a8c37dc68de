/*
 * Checks how a CharacterController turns a stream of input into states, displacement and facing. A
 * feeder component pushes the current input each frame, the state machine switches between idle
 * and run, and each physics step moves the character by its speed plus gravity and any knock-back.
 * Ticks of 0.02 hold exactly one physics step, so expected positions can be worked out by hand. A
 * step that switches state does not yet move the character, which is why many tests spend one step
 * before measuring.
 */
#include <gtest/gtest.h>

#include "characters/CharacterAnimationController.h"
#include "characters/CharacterController.h"
#include "characters/states/movement/IdleState.h"
#include "characters/states/movement/RunState.h"
#include "conditions/Condition.h"
#include "engine/core/World.h"
#include "engine/animation/Animator.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "fsm/StateSimple.h"
#include "support/VectorExpect.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;
using Game::Scripts::Character::CharacterAnimationController;
using Game::Scripts::Character::CharacterController;
using Game::Scripts::Character::States::MovementStates::IdleState;
using Game::Scripts::Character::States::MovementStates::RunState;

// Feeds the movement stream every frame, as the player's joystick does.
class InputFeeder : public Engine::Component {
public:
    // Has to be set before the first tick, because Update uses it unchecked; the fixture's
    // constructor does so.
    CharacterController* character = nullptr;
    Vector2 input{};
    void Update() override { character->OnMovement().OnNext(input); }
};

// A character floating in empty space: no ground, no gravity, so positions read exactly.
class MovementTest : public ::testing::Test {
protected:
    Engine::World world{1};
    Engine::PhysicsWorld& physics = world.Module<Engine::PhysicsWorld>();
    Engine::Scene& scene = world.CreateScene("Movement");
    Engine::GameObject& root = scene.CreateObject("Character");
    // A separate child that turns to face the movement, and whose forward direction decides where
    // a knock-back goes.
    Engine::GameObject& view = scene.CreateObject("View", &root.transform());
    Engine::CharacterMover& mover = root.AddComponent<Engine::CharacterMover>();
    Engine::Animator& animator = root.AddComponent<Engine::Animator>();
    CharacterAnimationController& animation = root.AddComponent<CharacterAnimationController>();
    CharacterController& character = root.AddComponent<CharacterController>();
    InputFeeder& feeder = root.AddComponent<InputFeeder>();

    MovementTest() {
        feeder.character = &character;
        // The bare animator knows no parameters, so those the character's states write are
        // declared here, and Rebind below makes the animator take them up.
        animator.controller.parameters = {{"Speed", Engine::AnimatorParameterType::Float},
                                          {"Attack", Engine::AnimatorParameterType::Bool}};
        animator.controller.layers.resize(2);
        animator.Rebind();
        physics.SetGroundEnabled(false);
        physics.SetGravity(Vector3::zero());
        character.characterView = &view.transform();
    }

    // One frame of exactly one physics step.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) world.Tick(0.02f);
    }
    void Feed(Vector2 input) { feeder.input = input; }
    bool Running() const { return dynamic_cast<RunState*>(character.Fsm()->StateCurrent()) != nullptr; }
    Vector3 Position() const { return root.transform().position(); }
};

using TestSupport::ExpectNear;

TEST_F(MovementTest, InputOfExactlyATenthRunsAndJustBelowStands) {
    // The threshold belongs to running: 0.1 is enough, 0.0999 is not.
    Feed({0.1f, 0});
    Step();
    EXPECT_TRUE(Running());

    Feed({0.0999f, 0});
    Step();
    EXPECT_FALSE(Running());
    Step(5);
    EXPECT_FALSE(Running());
    EXPECT_NE(dynamic_cast<IdleState*>(character.Fsm()->StateCurrent()), nullptr);
}

// Standing with no input, the character stops stepping its machine; whatever a step would have
// answered must still be answered on the step it would have been.
TEST_F(MovementTest, AStandingCharacterStillTakesWhatItsMachineWould) {
    // Lets the character settle in idle and stop stepping its machine before input arrives.
    Step(3);
    Feed({0, 0.5f});
    Step();
    // One step has to do, as for a character that never rested.
    EXPECT_TRUE(Running());
    Feed({});
    Step(3);
    auto* idle = dynamic_cast<IdleState*>(character.Fsm()->StateCurrent());
    ASSERT_NE(idle, nullptr);

    auto elsewhere = Quillfen::Fsm::State::Simple("Elsewhere");
    character.Fsm()->StatesCollection.Add(elsewhere);
    character.Fsm()->StatesCollection.Transitions.From(idle).To(elsewhere.get()).Set(
        Quillfen::Conditions::Condition::True());
    // The input is still zero, so only the new transition can have moved the machine on.
    Step();
    EXPECT_EQ(character.Fsm()->StateCurrent(), static_cast<Quillfen::Fsm::State*>(elsewhere.get()));
}

TEST_F(MovementTest, FirstStepEnablesIdleAndSwitchesWithoutMovingTheSecondMoves) {
    // A leftover value that only the idle state's start would set to 0, which proves that idle ran
    // before the switch to run.
    animator.SetFloat(CharacterAnimationController::Speed, 5);
    character.speed = 0.2f;
    Feed({0.6f, 0.8f});

    Step();
    EXPECT_TRUE(Running());
    EXPECT_FLOAT_EQ(animator.GetFloat(CharacterAnimationController::Speed), 0);  // Idle was enabled
    ExpectNear(Position(), {0, 0, 0});

    Step();
    // Input x goes to world x and input y to world z, each times the speed: 0.6 * 0.2 = 0.12 and
    // 0.8 * 0.2 = 0.16.
    ExpectNear(Position(), {0.12f, 0, 0.16f});
    EXPECT_FLOAT_EQ(animator.GetFloat(CharacterAnimationController::Speed), 1);
    ExpectNear(view.transform().forward(), {0.6f, 0, 0.8f});
}

TEST_F(MovementTest, DisplacementIsPerStepNotPerSecond) {
    character.speed = 0.2f;
    Feed({1, 0});
    Step();  // switches to Run
    // A long frame holds two physics steps: twice the distance, whatever the step length.
    world.Tick(0.04f);
    // Two steps of 0.2 each make 0.4; the step's length in seconds plays no part.
    ExpectNear(Position(), {0.4f, 0, 0});
    // The last input stays in effect between inputs.
    Step(3);
    // Three more steps of 0.2 add 0.6 to the 0.4.
    ExpectNear(Position(), {1.0f, 0, 0});

    Feed({0, 0});
    Step();  // back to Idle, no displacement
    Step(2);
    ExpectNear(Position(), {1.0f, 0, 0});
    EXPECT_FALSE(Running());
}

TEST_F(MovementTest, SpeedScalingRecomputesFromTheDefault) {
    // Set before the first step, because start-up takes the default speed from this field.
    character.speed = 0.5f;
    Step();
    character.ScaleSpeed(2);
    // The second call starts from the default again: 0.5 * 2 = 1, where scaling the scaled speed
    // would give 2.
    character.ScaleSpeed(2);
    EXPECT_FLOAT_EQ(character.runSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(character.speed, 1.0f);

    Feed({0, 1});
    // The first step only switches to run; the second covers the 1.0.
    Step(2);
    ExpectNear(Position(), {0, 0, 1.0f});

    character.DefaultSpeed();
    EXPECT_FLOAT_EQ(character.runSpeed(), 0.5f);
    Step();
    // Already running, so this step moves at once, by the restored 0.5.
    ExpectNear(Position(), {0, 0, 1.5f});
}

TEST_F(MovementTest, KnockBackDecaysAndStopsMovingAtTwoTenths) {
    // Gets start-up out of the way, so the next step shows the push alone.
    Step();
    character.impact = {15, 0, 0};
    Step();
    // Each step takes a tenth off the push: 15 * 0.9 = 13.5.
    EXPECT_NEAR(character.impact.x, 13.5f, 1e-4f);
    // The move uses the push as it was before the decay: 15 * 0.02 = 0.3, where 13.5 would give
    // 0.27.
    ExpectNear(Position(), {0.3f, 0, 0});

    // Run the impulse down until it no longer moves the character.
    for (int i = 0; i < 200 && character.impact.magnitude() > 0.2f; ++i) Step();
    // Losing a tenth a step, 13.5 falls to 0.2 in about 40 steps, so the loop's limit of 200 only
    // keeps a push that never decays from hanging the test.
    ASSERT_LE(character.impact.magnitude(), 0.2f);
    const Vector3 resting = Position();
    const float before = character.impact.x;
    Step(3);
    ExpectNear(Position(), resting);
    EXPECT_LT(character.impact.x, before);  // still shrinking
    EXPECT_GT(character.impact.x, 0);
}

TEST_F(MovementTest, AHitPushesBackAndUpAndReplacesThePreviousPush) {
    Step();
    // Large enough that adding to it instead of replacing it could not be missed.
    character.impact = {100, 0, 0};
    character.AddImpact();  // the view faces +z
    ExpectNear(character.impact, {0, 15, -15});
    view.transform().SetRotation(Engine::Quaternion::Euler(0, 90, 0));  // facing +x
    character.AddImpact();
    // Facing +x, the push goes to negative x, while the upward 15 does not depend on the facing.
    // The tolerance covers rounding in the rotation.
    ExpectNear(character.impact, {-15, 15, 0}, 1e-4f);
}

TEST_F(MovementTest, GravityIsAConstantFall) {
    physics.SetGravity({0, -9.81f, 0});
    Step();
    const float y1 = Position().y;
    Step();
    const float y2 = Position().y;
    Step();
    const float y3 = Position().y;
    // 9.81 * 0.02 = 0.1962 for the step.
    EXPECT_NEAR(y1, -0.1962f, 1e-5f);
    // The next steps fall by the same amount; if fall speed built up, each would be longer than
    // the one before.
    EXPECT_NEAR(y2 - y1, -0.1962f, 1e-5f);
    EXPECT_NEAR(y3 - y2, -0.1962f, 1e-5f);
}

}  // namespace
