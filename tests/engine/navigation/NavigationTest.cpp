#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/PhysicsTestScene.h"

using namespace Engine;

namespace {

class NavigationTest : public PhysicsTestScene {
protected:
    NavMeshWorld& nav = world.Module<NavMeshWorld>();
    NavMeshBuildSettings settings;

    NavigationTest() {
        settings.groundMin = {-20, -20};
        settings.groundMax = {20, 20};
    }
    NavAgent& Agent(Vector3 position) {
        GameObject& o = scene.CreateObject("Helper");
        o.transform().SetPosition(position);
        auto& agent = o.AddComponent<NavAgent>();
        agent.speed = 5.f;
        return agent;
    }
    // Runs frames until the agent stops moving or time is up; returns the frames run.
    int WalkUntilArrived(NavAgent& agent, float seconds, const std::function<void()>& each = {}) {
        int frames = 0;
        for (; frames < static_cast<int>(seconds * 60); ++frames) {
            world.Tick(1.f / 60.f);
            if (each) each();
            if (agent.remainingDistance() <= agent.stoppingDistance + 1e-3f) break;
        }
        return frames;
    }
};

TEST_F(NavigationTest, AgentWalksAroundAWallToItsDestination) {
    Wall({0, 1, 0}, {1, 2, 16});  // from z -8 to 8
    ASSERT_TRUE(nav.Build(settings));
    EXPECT_EQ(nav.obstacleCount(), 1);
    NavAgent& agent = Agent({-10, 0, 0});
    ASSERT_TRUE(agent.SetDestination({10, 0, 0}));
    EXPECT_TRUE(agent.hasPath());
    EXPECT_GE(agent.corners().size(), 3u);
    // Around the wall's end: more than the straight 20.
    EXPECT_GT(agent.remainingDistance(), 2 * std::sqrt(10.f * 10.f + 8.5f * 8.5f) - 0.5f);

    bool crossedTheWall = false;
    WalkUntilArrived(agent, 20.f, [&] {
        Vector3 p = agent.transform().position();
        if (std::fabs(p.x) < 0.5f + settings.agentRadius - 0.05f && std::fabs(p.z) < 8.f)
            crossedTheWall = true;
    });
    EXPECT_FALSE(crossedTheWall);
    Vector3 p = agent.transform().position();
    EXPECT_NEAR(p.x, 10.f, 0.05f);
    EXPECT_NEAR(p.z, 0.f, 0.05f);
    EXPECT_NEAR(p.y, 0.f, 0.25f);
    EXPECT_NEAR(agent.remainingDistance(), 0.f, 1e-3f);
    // It faces the way it walked last: along the final leg of the route.
    const auto& corners = agent.corners();
    Vector3 leg = corners[corners.size() - 1] - corners[corners.size() - 2];
    leg.y = 0;
    EXPECT_GT(Vector3::Dot(agent.transform().forward(), leg.normalized()), 0.99f);
}

TEST_F(NavigationTest, WalksAtItsSpeed) {
    ASSERT_TRUE(nav.Build(settings));
    NavAgent& agent = Agent({-10, 0, 0});
    agent.updateRotation = false;
    ASSERT_TRUE(agent.SetDestination({10, 0, 0}));
    for (int i = 0; i < 60; ++i) world.Tick(1.f / 60.f);
    EXPECT_NEAR(agent.transform().position().x, -5.f, 0.05f);
    EXPECT_NEAR(agent.velocity().magnitude(), 5.f, 0.05f);
}

TEST_F(NavigationTest, DestinationOffTheMeshIsBroughtToTheNearestReachablePoint) {
    Wall({0, 1, 0}, {4, 2, 4});
    ASSERT_TRUE(nav.Build(settings));
    struct Case {
        const char* name;
        Vector3 asked;
        float expectedDistance;  // to the nearest reachable point
    };
    const Case cases[] = {{"inside an obstacle", {0.5f, 0, 0.2f}, 1.5f + settings.agentRadius},
                          {"beyond the ground", {35, 0, 0}, 15.f + settings.agentRadius}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavAgent& agent = Agent({-10, 0, 5});
        ASSERT_TRUE(agent.SetDestination(c.asked));
        Vector3 d = agent.destination();
        EXPECT_NEAR(Vector3::Distance(d, c.asked), c.expectedDistance, 0.35f);
        WalkUntilArrived(agent, 20.f);
        EXPECT_LT(Vector3::Distance(agent.transform().position(), d), 0.05f);
    }
    // Inside the wall the nearest point keeps the agent's radius from it.
    NavAgent& agent = Agent({-10, 0, 5});
    agent.SetDestination({0.5f, 0, 0.2f});
    Vector3 d = agent.destination();
    EXPECT_GE(std::max(std::fabs(d.x), std::fabs(d.z)), 2.f + settings.agentRadius - 0.3f);
}

TEST_F(NavigationTest, StopsShortByTheStoppingDistanceAndCanBeHeld) {
    ASSERT_TRUE(nav.Build(settings));
    NavAgent& agent = Agent({-10, 0, 0});
    agent.stoppingDistance = 2.f;
    ASSERT_TRUE(agent.SetDestination({0, 0, 0}));
    WalkUntilArrived(agent, 10.f);
    for (int i = 0; i < 30; ++i) world.Tick(1.f / 60.f);
    EXPECT_NEAR(agent.transform().position().x, -2.f, 0.05f);
    EXPECT_NEAR(agent.remainingDistance(), 2.f, 0.05f);

    agent.stoppingDistance = 0.f;
    agent.SetIsStopped(true);
    for (int i = 0; i < 30; ++i) world.Tick(1.f / 60.f);
    EXPECT_NEAR(agent.transform().position().x, -2.f, 0.05f);
    EXPECT_TRUE(agent.hasPath());
    agent.SetIsStopped(false);
    WalkUntilArrived(agent, 10.f);
    EXPECT_NEAR(agent.transform().position().x, 0.f, 0.05f);
}

TEST_F(NavigationTest, NewDestinationReplansAndWarpDropsTheRoute) {
    ASSERT_TRUE(nav.Build(settings));
    NavAgent& agent = Agent({0, 0, 0});
    agent.SetDestination({10, 0, 0});
    for (int i = 0; i < 30; ++i) world.Tick(1.f / 60.f);
    agent.SetDestination({0, 0, 10});
    WalkUntilArrived(agent, 10.f);
    Vector3 p = agent.transform().position();
    EXPECT_NEAR(p.x, 0.f, 0.05f);
    EXPECT_NEAR(p.z, 10.f, 0.05f);

    EXPECT_TRUE(agent.Warp({5, 1.5f, 5}));
    EXPECT_FALSE(agent.hasPath());
    EXPECT_NEAR(agent.transform().position().x, 5.f, 1e-3f);
    EXPECT_NEAR(agent.transform().position().y, 0.f, 0.25f);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.Warp({100, 0, 100}));
}

TEST_F(NavigationTest, RebuildingTheMeshReplansAgents) {
    BoxCollider& wall = Wall({0, 1, 0}, {1, 2, 16});
    ASSERT_TRUE(nav.Build(settings));
    NavAgent& agent = Agent({-10, 0, 0});
    agent.SetDestination({10, 0, 0});
    float around = agent.remainingDistance();
    wall.SetEnabled(false);
    std::uint64_t before = nav.version();
    ASSERT_TRUE(nav.Rebuild());
    EXPECT_GT(nav.version(), before);
    EXPECT_EQ(nav.obstacleCount(), 0);
    world.Tick(1.f / 60.f);
    EXPECT_LT(agent.remainingDistance(), around - 2.f);
    EXPECT_NEAR(agent.remainingDistance(), 20.f - 5.f / 60.f, 0.05f);
}

TEST_F(NavigationTest, PushedAgentWalksOnFromWhereItStands) {
    // A wall open only at its north end, so every route from west to east goes round it there.
    Wall({0, 1, -6}, {1, 2, 28});  // from z -20 to 8
    ASSERT_TRUE(nav.Build(settings));
    struct Case {
        const char* name;
        Vector3 pushedTo;
    };
    const Case cases[] = {{"a little aside, still on its route", {-7.5f, 0, 2.3f}},
                          {"past the wall, near the end", {5, 0, 0}},
                          {"far off its route, south", {-6, 0, -17}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavAgent& agent = Agent({-10, 0, 0});
        ASSERT_TRUE(agent.SetDestination({10, 0, 0}));
        for (int i = 0; i < 30; ++i) world.Tick(1.f / 60.f);
        agent.transform().SetPosition(c.pushedTo);
        NavPath fresh;
        ASSERT_TRUE(nav.CalculatePath(c.pushedTo, {10, 0, 0}, fresh));
        world.Tick(1.f / 60.f);
        // As long as a route planned from there, less the frame's step.
        EXPECT_NEAR(agent.remainingDistance(), fresh.Length() - agent.speed / 60.f, 0.1f);
        bool crossedTheWall = false;
        WalkUntilArrived(agent, 30.f, [&] {
            Vector3 p = agent.transform().position();
            if (std::fabs(p.x) < 0.5f + settings.agentRadius - 0.05f && p.z < 8.f) crossedTheWall = true;
        });
        EXPECT_FALSE(crossedTheWall);
        EXPECT_LT(Vector3::Distance(agent.transform().position(), {10, 0, 0}), 0.3f);
        world.Destroy(agent.gameObject());
    }
}

TEST_F(NavigationTest, AfterARebuildACrowdReplansOverAFewFrames) {
    BoxCollider& wall = Wall({0, 1, 0}, {1, 2, 16});
    ASSERT_TRUE(nav.Build(settings));
    constexpr int kCrowd = 2 * NavMeshWorld::kReplansPerFrame + 8;
    std::vector<NavAgent*> crowd;
    for (int i = 0; i < kCrowd; ++i) {
        NavAgent& agent = Agent({-10, 0, -4.f + 0.2f * static_cast<float>(i)});
        agent.speed = 1.f;
        ASSERT_TRUE(agent.SetDestination({10, 0, 0}));
        crowd.push_back(&agent);
    }
    wall.SetEnabled(false);
    ASSERT_TRUE(nav.Rebuild());
    // Straight across now: a replanned agent has about 20 to go, one still on its old route more.
    auto replanned = [&] {
        int n = 0;
        for (NavAgent* a : crowd) n += a->remainingDistance() < 21.f ? 1 : 0;
        return n;
    };
    const int expected[] = {NavMeshWorld::kReplansPerFrame, 2 * NavMeshWorld::kReplansPerFrame, kCrowd, kCrowd};
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        world.Tick(1.f / 60.f);
        EXPECT_EQ(replanned(), expected[frame]);
    }
}

TEST_F(NavigationTest, RoutesDoNotDependOnEarlierQueries) {
    Wall({0, 1, 0}, {1, 2, 16});
    Wall({-8, 1, 6}, {6, 2, 2});
    Wall({8, 1, -6}, {2, 2, 6});
    ASSERT_TRUE(nav.Build(settings));
    const Vector3 points[] = {{-15, 0, 0}, {15, 0, 2}, {-3, 0, 15}, {4, 0, -15}, {-10, 0, 10}, {12, 0, -12}};
    auto routes = [&](bool backwards) {
        std::vector<std::vector<Vector3>> all;
        NavPath path;  // one path kept over every query, as an agent keeps its own
        for (std::size_t k = 0; k < std::size(points) * std::size(points); ++k) {
            const std::size_t i = backwards ? std::size(points) * std::size(points) - 1 - k : k;
            const bool found = nav.CalculatePath(points[i / std::size(points)], points[i % std::size(points)], path);
            all.push_back(found ? path.corners : std::vector<Vector3>{});
        }
        if (backwards) std::reverse(all.begin(), all.end());
        return all;
    };
    const auto first = routes(false);
    EXPECT_EQ(routes(true), first);
    // A smaller mesh in between leaves nothing behind for the next one.
    NavMeshBuildSettings small = settings;
    small.groundMin = {-4, -4};
    small.groundMax = {4, 4};
    ASSERT_TRUE(nav.Build(small));
    NavPath path;
    EXPECT_TRUE(nav.CalculatePath({-3, 0, -3}, {3, 0, 3}, path));
    ASSERT_TRUE(nav.Build(settings));
    EXPECT_EQ(routes(false), first);
    // A rebuild on the same ground starts from the kept ground and makes the same mesh.
    ASSERT_TRUE(nav.Rebuild());
    EXPECT_EQ(routes(false), first);
}

// A rebuild that finds the obstacles where they were keeps its mesh; any change must still show.
TEST_F(NavigationTest, ARebuildRoutesAsABuildFromNothing) {
    BoxCollider& wall = Wall({0, 1, 0}, {1, 2, 16});
    Wall({-8, 1, 6}, {6, 2, 2});
    struct Case {
        const char* name;
        std::function<void(NavMeshBuildSettings&)> change;
        bool routeChanges;
    };
    const Case cases[] = {
        {"nothing", [](NavMeshBuildSettings&) {}, false},
        {"the wall slid along", [&](NavMeshBuildSettings&) { wall.transform().SetPosition({0, 1, 3}); }, true},
        {"the wall turned",
         [&](NavMeshBuildSettings&) { wall.transform().SetRotation(Quaternion::Euler(0, 30, 0)); }, true},
        {"the wall grew", [&](NavMeshBuildSettings&) { wall.size = {1, 2, 30}; }, true},
        {"the wall went", [&](NavMeshBuildSettings&) { wall.SetEnabled(false); }, true},
        {"wider agents", [](NavMeshBuildSettings& s) { s.agentRadius = 1.5f; }, true},
    };
    auto route = [&] {
        NavPath path;
        EXPECT_TRUE(nav.CalculatePath({-10, 0, 2}, {10, 0, -1}, path));
        return path.corners;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wall.transform().SetPosition({0, 1, 0});
        wall.transform().SetRotation(Quaternion::identity());
        wall.size = {1, 2, 16};
        wall.SetEnabled(true);
        ASSERT_TRUE(nav.Build(settings));
        const std::vector<Vector3> before = route();
        NavMeshBuildSettings changed = settings;
        c.change(changed);
        const std::uint64_t version = nav.version();
        ASSERT_TRUE(nav.Build(changed));
        EXPECT_GT(nav.version(), version);
        const std::vector<Vector3> rebuilt = route();
        EXPECT_EQ(rebuilt != before, c.routeChanges);
        nav.Clear();
        ASSERT_TRUE(nav.Build(changed));
        EXPECT_EQ(route(), rebuilt);
    }
}

TEST_F(NavigationTest, OnlyStaticSolidCollidersOnObstacleLayersBlock) {
    GameObject& zone = scene.CreateObject("Zone");
    auto& trigger = zone.AddComponent<BoxCollider>();
    trigger.size = {4, 2, 40};
    trigger.isTrigger = true;
    GameObject& crate = scene.CreateObject("Crate");
    crate.AddComponent<BoxCollider>().size = {4, 2, 40};
    crate.AddComponent<Rigidbody>().isKinematic = true;
    BoxCollider& low = Wall({5, 0.1f, 0}, {1, 0.2f, 40});  // a kerb to step over
    BoxCollider& ghost = Wall({-5, 1, 0}, {1, 2, 40});
    ghost.gameObject().SetLayer(7);
    settings.obstacleLayers.value = ~(1u << 7);
    ASSERT_TRUE(nav.Build(settings));
    EXPECT_EQ(nav.obstacleCount(), 0);
    NavPath path;
    ASSERT_TRUE(nav.CalculatePath({-10, 0, 0}, {10, 0, 0}, path));
    EXPECT_EQ(path.status, NavPath::Status::Complete);
    EXPECT_EQ(path.corners.size(), 2u);
    (void)low;
}

TEST_F(NavigationTest, FailuresAreReportedAndKeepTheOldMesh) {
    NavAgent& agent = Agent({0, 0, 0});
    LogCapture log;
    EXPECT_FALSE(agent.SetDestination({5, 0, 0}));  // no mesh yet
    EXPECT_FALSE(nav.Rebuild());
    ASSERT_TRUE(nav.Build(settings));
    const int polys = nav.polygonCount();

    NavMeshBuildSettings empty = settings;
    empty.groundMax = empty.groundMin;
    EXPECT_FALSE(nav.Build(empty));
    NavMeshBuildSettings huge = settings;
    huge.groundMin = {-5000, -5000};
    huge.groundMax = {5000, 5000};
    EXPECT_FALSE(nav.Build(huge));
    NavMeshBuildSettings blocked = settings;
    Wall({0, 1, 0}, {100, 2, 100});
    EXPECT_FALSE(nav.Build(blocked));
    EXPECT_EQ(log.Warnings().size(), 5u);
    EXPECT_TRUE(nav.HasMesh());
    EXPECT_EQ(nav.polygonCount(), polys);

    Agent({30, 0, 30});
    EXPECT_FALSE(
        scene.RootObjects().back()->GetComponent<NavAgent>()->SetDestination({0, 0, 0}));  // off the mesh
}

}  // namespace

namespace {

// Walks to a fixed point from its first frame, as a helper does.
class Walker : public Component {
public:
    bool started = false;
    void Start() override { started = GetComponent<NavAgent>()->SetDestination({8, 0, 0}); }
};

TEST(NavMeshSurfaceTest, LevelBuildsItsMeshBeforeItsAgentsStartAndClearsItOnUnload) {
    World world{1};
    Scene& level = world.CreateScene("Level");
    GameObject& agentObject = level.CreateDormantObject("Helper");
    agentObject.AddComponent<NavAgent>();
    auto& walker = agentObject.AddComponent<Walker>();
    GameObject& root = level.CreateDormantObject("Navigation");
    auto& surface = root.AddComponent<NavMeshSurface>();
    surface.groundMin = {-10, -10};
    surface.groundMax = {10, 10};
    world.Activate(agentObject);
    world.Activate(root);
    world.Tick(1.f / 60.f);
    auto& nav = world.Module<NavMeshWorld>();
    EXPECT_TRUE(nav.HasMesh());
    EXPECT_TRUE(walker.started);

    world.Destroy(root);
    world.Tick(1.f / 60.f);
    EXPECT_FALSE(nav.HasMesh());
}

}  // namespace
