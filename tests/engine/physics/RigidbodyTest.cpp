/*
 * Drives rigid bodies through whole world steps and checks where they end up, how fast they move
 * and whether they rest. A test spawns a small box, pushes it or changes its settings, then ticks
 * the world at a fixed 0.02 s and compares the result with hand-worked motion. Scene, world and
 * ground are shared within a test, while GoogleTest builds a new fixture for each one, so no body
 * carries over. Pushes and settings must come before the ticks meant to show them.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/PhysicsTestScene.h"

using namespace Engine;

namespace {

class RigidbodyTest : public PhysicsTestScene {
protected:
    // The box is 0.3 on a side, so a pickup placed at y = 0.15 starts with its underside exactly
    // on the ground at 0. The returned reference is good only until its object is destroyed.
    Rigidbody& Pickup(Vector3 position) {
        GameObject& o = scene.CreateObject("Pickup");
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
        return o.AddComponent<Rigidbody>();
    }
    void Seconds(float s) {
        // Adding 0.5 rounds to the nearest step count: 3 s gives 150 ticks, even if the float
        // quotient lands just under 150 and would otherwise be cut to 149.
        for (int i = 0; i < static_cast<int>(s / 0.02f + 0.5f); ++i) world.Tick(0.02f);
    }
};

TEST_F(RigidbodyTest, ThrownPickupRisesLandsAndRests) {
    Rigidbody& body = Pickup({0, 0.15f, 0});
    // VelocityChange ignores mass, so the body leaves at 4.8 upwards, the figure the height check
    // below relies on.
    body.AddForce({0.6f, 4.8f, -0.3f}, ForceMode::VelocityChange);
    body.AddTorque({100, 300, -50}, ForceMode::Force);
    float highest = 0;
    // Fifty ticks cover one second. The top comes after about 4.8 / 9.81 = 0.49 s, at roughly 0.15
    // + 1.17 = 1.32, well inside the loop.
    for (int i = 0; i < 50; ++i) {
        world.Tick(0.02f);
        highest = std::max(highest, body.transform().position().y);
    }
    // v²/2g above the start, give or take the step.
    EXPECT_NEAR(highest, 0.15f + 4.8f * 4.8f / (2 * 9.81f), 0.1f);
    EXPECT_LE(body.angularVelocity().magnitude(), body.maxAngularVelocity + 1e-4f);
    Seconds(3.f);
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_TRUE(body.isGrounded());
    EXPECT_LT(body.velocity().magnitude(), 1e-2f);
    // The lowest point of the bounds is compared, not the centre, so the check holds whichever
    // face the tumbling box settles on.
    EXPECT_NEAR(body.GetComponent<Collider>()->bounds().min().y, 0.f, 1e-3f);
    Vector3 rest = body.transform().position();
    Seconds(1.f);
    EXPECT_NEAR(Vector3::Distance(rest, body.transform().position()), 0.f, 1e-3f);
    // It came down near where it went up: friction took the sideways speed.
    EXPECT_LT(std::fabs(rest.x), 1.5f);
}

TEST_F(RigidbodyTest, WithoutGravityItKeepsItsVelocity) {
    Rigidbody& body = Pickup({0, 5, 0});
    body.useGravity = false;
    body.AddForce({1, 0, 0}, ForceMode::VelocityChange);
    Seconds(1.f);
    // 50 steps of 0.02 s at speed 1 make 1 unit; any damping would leave it short.
    EXPECT_NEAR(body.transform().position().x, 1.f, 1e-3f);
    EXPECT_NEAR(body.transform().position().y, 5.f, 1e-5f);
}

TEST_F(RigidbodyTest, ForceModesScaleByMassAndTime) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // after one step with mass 2 and a push of 10
    };
    // Force gives 0.1, Acceleration 0.2, Impulse 5 and VelocityChange 10: only the first two scale
    // with the step, only Force and Impulse divide by mass.
    const Case cases[] = {{ForceMode::Force, 10.f / 2 * 0.02f},
                          {ForceMode::Acceleration, 10.f * 0.02f},
                          {ForceMode::Impulse, 10.f / 2},
                          {ForceMode::VelocityChange, 10.f}};
    for (const Case& c : cases) {
        Rigidbody& body = Pickup({0, 5, 0});
        body.useGravity = false;
        body.mass = 2.f;
        body.AddForce({10, 0, 0}, c.mode);
        world.Tick(0.02f);
        EXPECT_NEAR(body.velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        world.Destroy(body.gameObject());
    }
}

TEST_F(RigidbodyTest, KinematicBodiesAreLeftAlone) {
    Rigidbody& body = Pickup({0, 5, 0});
    // Gravity stays on, so a body still treated as dynamic would drop almost five units in this
    // second.
    body.isKinematic = true;
    Seconds(1.f);
    EXPECT_EQ(body.transform().position(), Vector3(0, 5, 0));
}

TEST_F(RigidbodyTest, LandsOnAStaticBox) {
    GameObject& table = scene.CreateObject("Table");
    // Centred at 0.5 and 1 high, the table has its top at y = 1, where the pickup's underside must
    // end.
    table.transform().SetPosition({0, 0.5f, 0});
    table.AddComponent<BoxCollider>().size = {2, 1, 2};
    Rigidbody& body = Pickup({0, 3, 0});
    Seconds(2.f);
    EXPECT_NEAR(body.GetComponent<Collider>()->bounds().min().y, 1.f, 2e-3f);
    EXPECT_TRUE(body.isGrounded());
}

TEST_F(RigidbodyTest, ItsCollidersAreNotStaticAndADisabledColliderFallsThrough) {
    Rigidbody& body = Pickup({0, 1, 0});
    Collider* collider = body.GetComponent<Collider>();
    EXPECT_FALSE(collider->IsStatic());
    collider->SetEnabled(false);
    physics.SetGroundEnabled(false);
    Seconds(1.f);
    // One second of free fall is about 4.9 units, taking the body from 1 to near -3.9.
    EXPECT_LT(body.transform().position().y, -2.f);
}

// What the body remembers of its colliders follows the object's components as they come and go.
TEST_F(RigidbodyTest, CollidersAddedOrRemovedAfterItsFirstStepsCount) {
    // Its only solid collider goes: nothing holds it up any more.
    Rigidbody& dropped = Pickup({0, 1, 0});
    // Falling 0.85 to the ground takes about 0.42 s, so the body has already landed on its
    // collider when that is destroyed.
    Seconds(0.5f);
    world.Destroy(*dropped.GetComponent<Collider>());
    dropped.gameObject().AddComponent<SphereCollider>().isTrigger = true;
    Seconds(1.f);
    EXPECT_LT(dropped.transform().position().y, -2.f);

    // A solid collider comes after steps with only a trigger, behind more colliders than the body
    // keeps at hand.
    for (int triggers : {1, 6}) {
        GameObject& o = scene.CreateObject("Late");
        o.transform().SetPosition({5, 1, 0});
        for (int k = 0; k < triggers; ++k) o.AddComponent<SphereCollider>().isTrigger = true;
        Rigidbody& body = o.AddComponent<Rigidbody>();
        // This tick runs the body with triggers alone, so the box added next must be noticed
        // afterwards.
        world.Tick(0.02f);
        o.AddComponent<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
        Seconds(2.f);
        EXPECT_TRUE(body.isGrounded()) << triggers;
        EXPECT_NEAR(o.GetComponent<BoxCollider>()->bounds().min().y, 0.f, 1e-3f) << triggers;
        world.Destroy(o);
    }
}

TEST_F(RigidbodyTest, BodiesLeavingAndComingBackAreEachSteppedOnce) {
    Rigidbody* bodies[3];
    for (int i = 0; i < 3; ++i) {
        // Two units apart in z and all moving along x, the boxes never touch, so x shows nothing
        // but the steps taken.
        bodies[i] = &Pickup({0, 5, 2.f * static_cast<float>(i)});
        bodies[i]->useGravity = false;
        bodies[i]->SetVelocity({1, 0, 0});
    }
    world.Tick(0.02f);
    world.Destroy(bodies[1]->gameObject());
    // Off and on again before the step: in the list once.
    bodies[0]->SetEnabled(false);
    bodies[0]->SetEnabled(true);
    bodies[2]->gameObject().SetActive(false);
    bodies[2]->gameObject().SetActive(true);
    bodies[2]->SetEnabled(false);
    bodies[2]->SetEnabled(true);
    Seconds(1.f);
    // One tick before plus 50 after is 51 × 0.02 = 1.02. A body listed twice would reach about
    // 2.02, one dropped from the list would stay at 0.02.
    EXPECT_NEAR(bodies[0]->transform().position().x, 1.02f, 1e-3f);
    EXPECT_NEAR(bodies[2]->transform().position().x, 1.02f, 1e-3f);
    // Their places in the list followed them as the gaps closed.
    world.Destroy(bodies[0]->gameObject());
    Seconds(1.f);
    EXPECT_NEAR(bodies[2]->transform().position().x, 2.02f, 1e-3f);
}

}  // namespace
