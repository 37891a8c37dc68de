#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "support/PhysicsTestScene.h"

using namespace Engine;

namespace {

// Moves its mover every physics step: a walk plus the global gravity, as characters do.
class Walker : public Component {
public:
    Vector3 perStep{};
    bool gravity = true;
    void FixedUpdate() override {
        auto* mover = GetComponent<CharacterMover>();
        mover->Move(perStep);
        if (gravity) mover->Move(world().Module<PhysicsWorld>().gravity() * world().deltaTime());
    }
};

class CharacterMoverTest : public PhysicsTestScene {
protected:
    CharacterMover& Character(Vector3 position) {
        GameObject& o = scene.CreateObject("Player");
        o.transform().SetPosition(position);
        auto& mover = o.AddComponent<CharacterMover>();
        mover.radius = 0.5f;
        mover.height = 2.f;
        mover.center = {0, 1, 0};  // origin at the feet
        return mover;
    }
};

TEST_F(CharacterMoverTest, FallsAtConstantSpeedAndStandsOnTheGround) {
    CharacterMover& mover = Character({0, 3, 0});
    mover.gameObject().AddComponent<Walker>();
    const float perStep = 9.81f * 0.02f;
    float last = 3.f;
    for (int i = 0; i < 10; ++i) {
        Steps(1);
        float y = mover.transform().position().y;
        EXPECT_NEAR(last - y, perStep, 1e-4f) << "step " << i;
        last = y;
        EXPECT_FALSE(mover.isGrounded());
    }
    Steps(10);
    EXPECT_NEAR(mover.transform().position().y, 0.f, 1e-3f);
    EXPECT_TRUE(mover.isGrounded());
    Steps(5);
    EXPECT_NEAR(mover.transform().position().y, 0.f, 1e-3f);
}

TEST_F(CharacterMoverTest, GroundHeightIsConfigurable) {
    physics.SetGroundHeight(2.f);
    CharacterMover& mover = Character({0, 2.5f, 0});
    mover.gameObject().AddComponent<Walker>();
    Steps(10);
    EXPECT_NEAR(mover.transform().position().y, 2.f, 1e-3f);
    EXPECT_TRUE(mover.isGrounded());
}

TEST_F(CharacterMoverTest, SlidesAlongAWallItRunsInto) {
    // Far away, with another static at the other end of the world, the static grid hashes.
    for (float offset : {0.f, 20000.f}) {
        SCOPED_TRACE(offset);
        if (offset > 0) Wall({-offset, 1, 0}, {1, 1, 1});
        Wall({offset + 2, 1, 0}, {1, 2, 40});  // face at x = offset + 1.5
        CharacterMover& mover = Character({offset, 0, 0});
        mover.gameObject().AddComponent<Walker>().perStep = {0.1f, 0, 0.1f};
        Steps(50);
        Vector3 p = mover.transform().position();
        EXPECT_NEAR(p.x, offset + 1.f, 1e-2f);  // radius from the face
        EXPECT_NEAR(p.z, 5.f, 1e-2f);           // the part along the wall is kept
        EXPECT_NEAR(p.y, 0.f, 1e-3f);
        EXPECT_TRUE(mover.collisionFlags() & CollisionBelow);
    }
}

TEST_F(CharacterMoverTest, ALongMoveDoesNotPassThroughAThinWall) {
    Wall({2, 1, 0}, {0.1f, 2, 10});
    CharacterMover& mover = Character({0, 0, 0});
    std::uint32_t flags = mover.Move({6, 0, 0});
    EXPECT_LT(mover.transform().position().x, 2.f);
    EXPECT_TRUE(flags & CollisionSides);
}

TEST_F(CharacterMoverTest, IgnoresTriggersBodiesAndItsOwnChildren) {
    GameObject& zone = scene.CreateObject("Zone");
    zone.transform().SetPosition({1, 1, 0});
    auto& trigger = zone.AddComponent<SphereCollider>();
    trigger.radius = 1.f;
    trigger.isTrigger = true;
    CharacterMover& mover = Character({0, 0, 0});
    GameObject& shield = scene.CreateObject("Shield", &mover.transform());
    shield.AddComponent<BoxCollider>();  // solid, but part of the character
    mover.Move({1, 0, 0});
    EXPECT_NEAR(mover.transform().position().x, 1.f, 1e-4f);
}

TEST_F(CharacterMoverTest, StandsOnTopOfABox) {
    Wall({0, 0.5f, 0}, {4, 1, 4});
    CharacterMover& mover = Character({0, 3, 0});
    mover.gameObject().AddComponent<Walker>();
    Steps(30);
    EXPECT_NEAR(mover.transform().position().y, 1.f, 1e-2f);
    EXPECT_TRUE(mover.isGrounded());
}

TEST_F(CharacterMoverTest, DisabledMoverDoesNotMoveAndTeleportTakesEffect) {
    CharacterMover& mover = Character({0, 0, 0});
    mover.SetEnabled(false);
    EXPECT_EQ(mover.Move({1, 0, 0}), CollisionNone);
    EXPECT_EQ(mover.transform().position(), Vector3(0, 0, 0));

    // Respawn: set the position, switch the mover off and on, move on from there.
    mover.transform().SetPosition({10, 0, 10});
    mover.SetEnabled(true);
    mover.Move({1, 0, 0});
    EXPECT_NEAR(mover.transform().position().x, 11.f, 1e-4f);
    EXPECT_NEAR(mover.transform().position().z, 10.f, 1e-4f);
}

TEST_F(CharacterMoverTest, BoundsFollowTheCapsule) {
    CharacterMover& mover = Character({3, 0, 0});
    Bounds b = mover.bounds();
    EXPECT_NEAR(b.center.x, 3.f, 1e-5f);
    EXPECT_NEAR(b.center.y, 1.f, 1e-5f);
    EXPECT_NEAR(b.size.x, 1.f, 1e-5f);
    EXPECT_NEAR(b.size.y, 2.f, 1e-5f);
    EXPECT_NEAR(b.min().y, 0.f, 1e-5f);
}

}  // namespace
