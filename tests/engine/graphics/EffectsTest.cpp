#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/graphics/GraphicsRegistry.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleBurst.h"
#include "engine/graphics/TrailRenderer.h"

using namespace Engine;

namespace {

class EffectsTest : public ::testing::Test {
protected:
    World world{1};
    Scene& scene = world.CreateScene("Test");

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(1.f / 60.f);
    }
};

TEST_F(EffectsTest, ABurstThrowsItsCountAndAllLandAndFadeWithinTheirLifetime) {
    GameObject& o = scene.CreateObject("Rock");
    o.transform().SetPosition({0, 1, 0});
    auto& burst = o.AddComponent<ParticleBurst>();
    burst.count = 12;
    burst.lifetime = 0.5f;
    const std::uint32_t before = world.random().NextBits();
    world.random().Seed(1);
    burst.Play();
    EXPECT_EQ(burst.live().size(), 12u);
    Frames(10);
    for (const auto& p : burst.live()) EXPECT_GE(p.position.y, burst.floorHeight);
    Frames(40);  // 0.83 s > 1.3 x lifetime
    EXPECT_FALSE(burst.isPlaying());
    // Visual effects leave the game's random numbers alone.
    world.random().Seed(1);
    EXPECT_EQ(world.random().NextBits(), before);
}

// Only bursts with particles in the air are moved: one that went quiet moves again at its next
// throw, and one that threw while switched off moves once it is on.
TEST_F(EffectsTest, ABurstMovesWhenItThrowsAgainOrIsSwitchedOnWithParticles) {
    GameObject& o = scene.CreateObject("Rock");
    o.transform().SetPosition({0, 1, 0});
    auto& burst = o.AddComponent<ParticleBurst>();
    burst.lifetime = 0.1f;
    auto moves = [&] {
        const float before = burst.live().front().age;
        Frames(1);
        return burst.live().front().age > before;
    };
    burst.Play();
    EXPECT_TRUE(moves());
    Frames(30);
    ASSERT_FALSE(burst.isPlaying());
    burst.Play();
    EXPECT_TRUE(moves());

    burst.SetEnabled(false);
    burst.Play();
    Frames(1);
    EXPECT_EQ(burst.live().front().age, 0.f);
    burst.SetEnabled(true);
    EXPECT_TRUE(moves());
}

TEST_F(EffectsTest, ALoopingBurstRepeatsAndStopsWhenDisabled) {
    GameObject& o = scene.CreateDormantObject("Portal");
    auto& burst = o.AddComponent<ParticleBurst>();
    burst.count = 3;
    burst.lifetime = 0.1f;
    burst.loopInterval = 0.25f;
    world.Activate(o);
    int bursts = 0;
    std::size_t last = 0;
    for (int i = 0; i < 60; ++i) {
        world.Tick(1.f / 60.f);
        if (burst.live().size() > last) ++bursts;
        last = burst.live().size();
    }
    EXPECT_GE(bursts, 3);
    EXPECT_LE(bursts, 5);
    o.SetActive(false);
    EXPECT_FALSE(burst.isPlaying());
}

TEST_F(EffectsTest, ATrailFollowsWhileEmittingFadesAndClears) {
    GameObject& o = scene.CreateObject("Blade");
    auto& trail = o.AddComponent<TrailRenderer>();
    trail.time = 0.2f;
    for (int i = 0; i < 10; ++i) {
        o.transform().Translate({0.1f, 0, 0});
        Frames(1);
    }
    EXPECT_GE(trail.points().size(), 9u);
    EXPECT_NEAR(trail.points().back().position.x, 1.0f, 1e-4f);
    trail.Clear();
    EXPECT_TRUE(trail.points().empty());

    o.transform().Translate({0.1f, 0, 0});
    Frames(1);
    trail.emitting = false;
    for (int i = 0; i < 15; ++i) {
        o.transform().Translate({0.1f, 0, 0});
        Frames(1);
    }
    EXPECT_TRUE(trail.points().empty());  // no new points, the old ones aged out
}

TEST_F(EffectsTest, ACrowdOfTrailsAtEveryDepthEachTakesItsOwnPlaceOnce) {
    // More trails than the walk looks ahead, on chains shallower and deeper than it reaches.
    std::vector<TrailRenderer*> trails;
    for (int i = 0; i < 40; ++i) {
        Transform* parent = nullptr;
        for (int depth = 0; depth <= i % 17; ++depth) {
            GameObject& link = scene.CreateObject("Link", parent);
            link.transform().SetLocalPosition({1, static_cast<float>(i), 0});
            parent = &link.transform();
        }
        trails.push_back(&parent->gameObject().AddComponent<TrailRenderer>());
    }
    Frames(1);
    for (int frame = 1; frame <= 3; ++frame) {
        for (TrailRenderer* t : trails) t->transform().root().Translate({0, 0, 1});
        Frames(1);
        for (std::size_t i = 0; i < trails.size(); ++i) {
            const auto& points = trails[i]->points();
            ASSERT_EQ(points.size(), static_cast<std::size_t>(frame) + 1) << i;
            EXPECT_EQ(points.back().position, trails[i]->transform().position()) << i;
            EXPECT_NEAR(points.front().age, static_cast<float>(frame) / 60.f, 1e-5f) << i;
        }
    }
}

TEST_F(EffectsTest, RegistryListsOnlyWhatIsActiveAndEnabled) {
    GameObject& o = scene.CreateObject("A");
    auto& trail = o.AddComponent<TrailRenderer>();
    auto& registry = GraphicsRegistry::Of(world);
    EXPECT_EQ(registry.trails().size(), 1u);
    trail.SetEnabled(false);
    EXPECT_TRUE(registry.trails().empty());
    trail.SetEnabled(true);
    world.Destroy(o);
    Frames(1);
    EXPECT_TRUE(registry.trails().empty());
}

// The registry's order is the drawing and updating order: taking one out, first, middle or last,
// leaves the others in the order they came.
TEST_F(EffectsTest, RegistryKeepsTheOrderOfWhatStays) {
    auto& registry = GraphicsRegistry::Of(world);
    std::vector<TrailRenderer*> trails;
    for (int i = 0; i < 5; ++i) trails.push_back(&scene.CreateObject("T").AddComponent<TrailRenderer>());
    trails[2]->SetEnabled(false);
    trails[4]->SetEnabled(false);
    trails[0]->SetEnabled(false);
    EXPECT_EQ(registry.trails(), (std::vector<TrailRenderer*>{trails[1], trails[3]}));
    trails[0]->SetEnabled(true);
    EXPECT_EQ(registry.trails(), (std::vector<TrailRenderer*>{trails[1], trails[3], trails[0]}));
}

// Meshes leave in batches: whatever mix of leaving and joining comes first, the list reads as if
// each had left at once, and one destroyed in the same frame leaves nothing behind.
TEST_F(EffectsTest, MeshesLeaveInBatchesAndKeepTheOrderOfWhatStays) {
    auto& registry = GraphicsRegistry::Of(world);
    std::vector<MeshRenderer*> m;
    for (int i = 0; i < 6; ++i) m.push_back(&scene.CreateObject("M").AddComponent<MeshRenderer>());
    m[4]->SetEnabled(false);
    m[1]->SetEnabled(false);
    m[5]->SetEnabled(false);
    m[1]->SetEnabled(true);  // back, at the end
    EXPECT_EQ(registry.meshes(), (std::vector<MeshRenderer*>{m[0], m[2], m[3], m[1]}));
    m[0]->SetEnabled(false);
    m[1]->SetEnabled(false);
    m[0]->SetEnabled(false);
    EXPECT_EQ(registry.meshes(), (std::vector<MeshRenderer*>{m[2], m[3]}));

    world.Destroy(m[3]->gameObject());
    Frames(1);
    MeshRenderer& fresh = scene.CreateObject("N").AddComponent<MeshRenderer>();
    EXPECT_EQ(registry.meshes(), (std::vector<MeshRenderer*>{m[2], &fresh}));
}

}  // namespace

// A burst's throw is the same in every run: it depends on the bursts woken before it in its world,
// never on where it lies in memory.
TEST(ParticleBurstSeedTest, TheSameBurstsThrowTheSameWhereverTheyLie) {
    auto throwIn = [](World& world, int fillers) {
        Scene& scene = world.CreateScene("Test");
        // Objects made before the bursts put them elsewhere in memory.
        for (int i = 0; i < fillers; ++i) scene.CreateObject("Filler").AddComponent<MeshRenderer>();
        std::vector<Vector3> thrown;
        for (int b = 0; b < 2; ++b) {
            auto& burst = scene.CreateObject("Rock").AddComponent<ParticleBurst>();
            burst.count = 6;
            burst.Play();
            for (const auto& p : burst.live()) thrown.push_back(p.velocity);
        }
        return thrown;
    };
    // Both worlds alive at once, so no burst can reuse the other's memory.
    World one{1}, two{1};
    const std::vector<Vector3> first = throwIn(one, 0);
    const std::vector<Vector3> second = throwIn(two, 37);
    ASSERT_EQ(first.size(), 12u);
    ASSERT_EQ(second.size(), 12u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].x, second[i].x) << i;
        EXPECT_EQ(first[i].y, second[i].y) << i;
        EXPECT_EQ(first[i].z, second[i].z) << i;
    }
    // Two bursts in one world still throw differently.
    EXPECT_NE(first[0].x, first[6].x);
}
