/*
 * Follows a pickup through its life: thrown up under physics, waiting, then flying to its
 * collector with collider and gravity off, and destroyed in the frame it reports its arrival.
 * Three tests set _isMove by hand to skip the random wait, while the last one damages a rock so
 * that the prop itself ties the pickups to the collector. The tests watch for destruction through
 * a Ref, because the plain reference must not be used once the pickup is gone.
 */
#include <gtest/gtest.h>

#include "characters/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "support/GameTestWorld.h"
#include "world/ResourceElement.h"
#include "world/ResourcePropsElement.h"

namespace {

using Engine::Vector3;
using Game::Scripts::Character::CharacterController;
using Game::Scripts::Craft::ToolType;
using Game::Scripts::InteractiveObjects::ResourceElement;
using Game::Scripts::InteractiveObjects::ResourcePropsElement;

class ResourceElementTest : public ::testing::Test {
protected:
    GameTest::GameTestWorld game;
    // Members are built in declaration order, and MakeCollector creates its object in game.scene,
    // so this has to stay below game.
    CharacterController& collector = MakeCollector();

    CharacterController& MakeCollector() {
        Engine::GameObject& o = game.scene.CreateObject("Collector");
        o.transform().SetPosition({4, 0, 0});
        return o.AddComponent<CharacterController>();
    }
    ResourceElement& Pickup(Vector3 at = {}) {
        auto& e = *game.Spawn("Pickup Wood", at).GetComponent<ResourceElement>();
        e.target = &collector;
        return e;
    }
};

TEST_F(ResourceElementTest, ThrownUpItWaitsOneToOneAndAHalfSecondsThenFlies) {
    // The wait is random, so five pickups are sampled.
    for (int i = 0; i < 5; ++i) {
        ResourceElement& e = Pickup();
        Engine::Ref<ResourceElement> alive(e);
        game.Frames(1);
        EXPECT_GT(e.rb->velocity().y, 2.0f);  // 4.8 up, give or take the random part
        const float thrown = game.world.time();
        ASSERT_TRUE(game.RunUntil([&e] { return e._isMove; }, 3));
        const float waited = game.world.time() - thrown;
        // The clock is read one frame after the spawn, so a wait of 1 s can measure about 0.017 s
        // short; the upper bound leaves three frames above 1.5 s.
        EXPECT_GE(waited, 0.98f);
        EXPECT_LE(waited, 1.55f);
        game.Frames(1);
        EXPECT_FALSE(e.collider->enabled());
        EXPECT_FALSE(e.rb->useGravity);
        ASSERT_TRUE(game.RunUntil([&alive] { return !alive; }, 2));
    }
}

TEST_F(ResourceElementTest, ArrivesOnceAndIsGoneInThatFrame) {
    ResourceElement& e = Pickup();
    Engine::Ref<ResourceElement> alive(e);
    int arrivals = 0;
    bool goneAfterArrivalFrame = false;
    e.OnElementMovementEnd().Subscribe([&arrivals] { ++arrivals; });
    game.Frames(1);
    e._isMove = true;
    while (arrivals == 0 && game.world.time() < 3) game.Frames(1);
    // Read before the extra frames below, so it is true only if the pickup went in the frame it
    // arrived. The thirty frames after it would show a second arrival.
    goneAfterArrivalFrame = !alive;
    game.Frames(30);
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(goneAfterArrivalFrame);
}

TEST_F(ResourceElementTest, ARunawayCollectorIsCaughtOnceTheFlightFactorReachesOne) {
    ResourceElement& e = Pickup();
    Engine::Ref<ResourceElement> alive(e);
    game.Frames(1);
    e._isMove = true;
    float flying = 0;
    // The collector keeps running far ahead of where the pickup was a frame ago.
    while (alive && flying < 2) {
        Vector3 p = e.transform().position();
        // Moving the collector 100 units off before every frame means closeness cannot end the
        // flight; only the flight factor can.
        collector.transform().SetPosition(p + Vector3{100, -1, 0});
        game.Frames(1);
        flying += 1.f / 60.f;
    }
    EXPECT_FALSE(alive);
    // The factor grows by 2.3 a second and reaches one after about 0.435 s, or 26 frames; the
    // tolerance is three frames.
    EXPECT_NEAR(flying, 1 / 2.3f, 0.05f);
}

TEST_F(ResourceElementTest, ACollectorGoneMidFlightStillCreditsThePickup) {
    ResourceElement& e = Pickup();
    Engine::Ref<ResourceElement> alive(e);
    int arrivals = 0;
    e.OnElementMovementEnd().Subscribe([&arrivals] { ++arrivals; });
    game.Frames(1);
    e._isMove = true;
    game.world.Destroy(collector.gameObject());
    game.Frames(2);
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(alive);
}

// Through the prop: a collector that walks sends its pickups flying at once.
TEST_F(ResourceElementTest, PickupsFlyAtOnceWhenTheirCollectorMoves) {
    Engine::GameObject& rock = game.Spawn("Rock", {0, 0, 0});
    auto& prop = *rock.GetComponent<ResourcePropsElement>();
    prop.HP = 100;
    game.Frames(1);
    // 20 of 100 health is two tenths, hence two pickups.
    prop.GetDamage(20, ToolType::Pick, &collector);
    auto pickups = game.scene.FindObjectsOfType<ResourceElement>();
    ASSERT_EQ(pickups.size(), 2u);
    game.Frames(1);
    collector.OnMovement().OnNext({0.2f, 0});  // not faster than 0.2
    EXPECT_FALSE(pickups[0]->_isMove);
    collector.OnMovement().OnNext({0, 0.21f});
    EXPECT_TRUE(pickups[0]->_isMove);
    EXPECT_TRUE(pickups[1]->_isMove);

    const int before = game.Units("Rock");
    // The wait alone would take at least 1 s, so finishing within 0.6 s shows that it was cut
    // short.
    EXPECT_TRUE(game.RunUntil(
        [&game = game] { return game.scene.FindObjectsOfType<ResourceElement>().empty(); }, 0.6f));
    EXPECT_EQ(game.Units("Rock"), before + 2);
}

}  // namespace
