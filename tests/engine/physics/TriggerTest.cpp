#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

using namespace Engine;

namespace {

// Writes every trigger callback it gets into a shared journal as "Self>Enter:Other".
class TriggerJournal : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    std::function<void(Collider&)> onEnter;
    bool logStay = true;

    void OnTriggerEnter(Collider& other) override {
        Note("Enter", other);
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay(Collider& other) override {
        if (logStay) Note("Stay", other);
    }
    void OnTriggerExit(Collider& other) override { Note("Exit", other); }

private:
    void Note(const char* what, Collider& other) {
        journal->push_back(gameObject().name() + ">" + what + ":" + other.gameObject().name());
    }
};

// Keeps the distinct objects inside its volume, as a damage detector does, with the exact
// single-layer exclusion rule: a mask equal to the entering object's layer bit is ignored.
class DistinctObjects : public Component {
public:
    std::vector<GameObject*> inside;
    LayerMask currentLayerRoot{0};

    void OnTriggerEnter(Collider& other) override {
        GameObject* o = &other.gameObject();
        if (std::find(inside.begin(), inside.end(), o) != inside.end()) return;
        if (currentLayerRoot.value == (1u << o->layer())) return;
        inside.push_back(o);
    }
    void OnTriggerExit(Collider& other) override {
        inside.erase(std::remove(inside.begin(), inside.end(), &other.gameObject()), inside.end());
    }
};

class TriggerTest : public ::testing::Test {
protected:
    std::vector<std::string> journal;
    World world{1};
    Scene& scene = world.CreateScene("Test");
    PhysicsWorld& physics = world.Module<PhysicsWorld>();

    GameObject& Object(const std::string& name, Vector3 position) {
        GameObject& o = scene.CreateObject(name);
        o.transform().SetPosition(position);
        o.AddComponent<TriggerJournal>().journal = &journal;
        return o;
    }
    GameObject& Sphere(const std::string& name, Vector3 position, float radius, bool trigger) {
        GameObject& o = Object(name, position);
        auto& c = o.AddComponent<SphereCollider>();
        c.radius = radius;
        c.isTrigger = trigger;
        return o;
    }
    GameObject& Box(const std::string& name, Vector3 position, Vector3 size, bool trigger) {
        GameObject& o = Object(name, position);
        auto& c = o.AddComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }
    // A character 1 m wide standing at `position`, moved by hand (no journal: it takes no triggers).
    CharacterMover& Walker(Vector3 position) {
        GameObject& o = scene.CreateObject("Walker");
        o.transform().SetPosition(position);
        auto& mover = o.AddComponent<CharacterMover>();
        mover.radius = 0.5f;
        mover.center = {0, 1, 0};
        return mover;
    }
    void Step() { world.Tick(0.02f); }
    std::vector<std::string> TakeJournal() {
        auto out = journal;
        journal.clear();
        return out;
    }
    void QuietStays() {
        for (auto* j : scene.FindObjectsOfType<TriggerJournal>()) j->logStay = false;
    }
};

using Lines = std::vector<std::string>;

TEST_F(TriggerTest, EnterOnceThenStayEveryStepThenExit) {
    Sphere("Zone", {0, 0, 0}, 1.f, true);
    GameObject& box = Box("Crate", {5, 0, 0}, {1, 1, 1}, false);
    Step();
    EXPECT_TRUE(TakeJournal().empty());

    box.transform().SetPosition({1.2f, 0, 0});
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"Zone>Enter:Crate", "Crate>Enter:Zone"}));
    Step();
    Step();
    EXPECT_EQ(TakeJournal(),
              (Lines{"Zone>Stay:Crate", "Crate>Stay:Zone", "Zone>Stay:Crate", "Crate>Stay:Zone"}));

    box.transform().SetPosition({1.6f, 0, 0});  // just clear of the sphere
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"Zone>Exit:Crate", "Crate>Exit:Zone"}));
    Step();
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(TriggerTest, EndingAColliderLeavesAtOnce) {
    struct Case {
        const char* name;
        std::function<void(World&, GameObject&)> end;
    };
    const Case cases[] = {
        {"collider disabled", [](World&, GameObject& o) { o.GetComponent<Collider>()->SetEnabled(false); }},
        {"object deactivated", [](World&, GameObject& o) { o.SetActive(false); }},
        {"parent deactivated",
         [](World&, GameObject& o) { o.transform().parent()->gameObject().SetActive(false); }},
        {"collider destroyed", [](World& w, GameObject& o) { w.Destroy(*o.GetComponent<Collider>()); }},
        {"object destroyed", [](World& w, GameObject& o) { w.Destroy(o); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& zone = Sphere("Zone", {0, 0, 0}, 1.f, true);
        GameObject& holder = scene.CreateObject("Holder");
        GameObject& visitor = Sphere("Visitor", {0.5f, 0, 0}, 0.5f, false);
        visitor.transform().SetParent(&holder.transform());
        QuietStays();
        Step();
        ASSERT_EQ(TakeJournal(), (Lines{"Zone>Enter:Visitor", "Visitor>Enter:Zone"}));

        c.end(world, visitor);
        Step();
        Lines lines = TakeJournal();
        // The ended side hears its own leave unless its object is being destroyed.
        bool destroyed = std::string(c.name) == "object destroyed";
        Lines expected =
            destroyed ? Lines{"Zone>Exit:Visitor"} : Lines{"Zone>Exit:Visitor", "Visitor>Exit:Zone"};
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(physics.triggerOverlapCount(), 0u);
        Step();
        EXPECT_TRUE(TakeJournal().empty());

        world.Destroy(zone);
        world.Destroy(holder);
        Step();
        TakeJournal();
    }
}

TEST_F(TriggerTest, DisablingAndEnablingInOneFrameLeavesAndEntersAgain) {
    Sphere("Zone", {0, 0, 0}, 1.f, true);
    GameObject& visitor = Sphere("Visitor", {0.5f, 0, 0}, 0.5f, false);
    QuietStays();
    Step();
    TakeJournal();
    auto* c = visitor.GetComponent<Collider>();
    c->SetEnabled(false);
    c->SetEnabled(true);
    EXPECT_EQ(TakeJournal(), (Lines{"Zone>Exit:Visitor", "Visitor>Exit:Zone"}));
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"Zone>Enter:Visitor", "Visitor>Enter:Zone"}));
}

TEST_F(TriggerTest, ObjectWithTwoCollidersEntersPerColliderButCountsOnce) {
    GameObject& zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto& distinct = zone.AddComponent<DistinctObjects>();
    GameObject& tree = Box("Tree", {0, 0, 0}, {1, 1, 1}, false);
    tree.AddComponent<SphereCollider>().center = {0, 1, 0};
    QuietStays();
    Step();
    EXPECT_EQ(TakeJournal(),
              (Lines{"Zone>Enter:Tree", "Tree>Enter:Zone", "Zone>Enter:Tree", "Tree>Enter:Zone"}));
    EXPECT_EQ(distinct.inside, (std::vector<GameObject*>{&tree}));
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_EQ(distinct.inside.size(), 1u);
}

TEST_F(TriggerTest, OnlyPairsWithATriggerOnDifferentObjectsReport) {
    Sphere("SolidA", {0, 0, 0}, 1.f, false);
    Sphere("SolidB", {0.5f, 0, 0}, 1.f, false);
    GameObject& both = Sphere("Both", {10, 0, 0}, 1.f, true);
    both.AddComponent<SphereCollider>().radius = 2.f;  // same object: never a pair
    Step();
    EXPECT_TRUE(TakeJournal().empty());
    // Two triggers report to each other.
    Sphere("Other", {11, 0, 0}, 0.5f, true);
    QuietStays();
    Step();
    EXPECT_EQ(TakeJournal().size(), 4u);
}

TEST_F(TriggerTest, IgnoredLayerPairsDoNotReport) {
    Layers::Define(9, "Ghosts");
    physics.IgnoreLayerCollision(9, 0);
    GameObject& zone = Sphere("Zone", {0, 0, 0}, 1.f, true);
    GameObject& ghost = Sphere("Ghost", {0, 0, 0}, 1.f, false);
    ghost.SetLayer(9);
    Step();
    EXPECT_TRUE(TakeJournal().empty());
    physics.IgnoreLayerCollision(9, 0, false);
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(0, 9));
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"Zone>Enter:Ghost", "Ghost>Enter:Zone"}));
    // Nothing moves while the layers change: the still trigger looks again all the same.
    QuietStays();
    physics.IgnoreLayerCollision(9, 0);
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"Zone>Exit:Ghost", "Ghost>Exit:Zone"}));
    Step();
    ghost.SetLayer(0);
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"Zone>Enter:Ghost", "Ghost>Enter:Zone"}));
    (void)zone;
}

TEST_F(TriggerTest, ASightBlindToTheStaticWorldSeesAStaticPutOnItsLayer) {
    // A zombie's sight meets layer 0 only; the wall in it stands still on other layers.
    for (int layer = 1; layer < Layers::kCount; ++layer) physics.IgnoreLayerCollision(9, layer);
    GameObject& sight = Sphere("Sight", {0, 0, 0}, 3.f, true);
    sight.SetLayer(9);
    GameObject& wall = Box("Wall", {1, 0, 0}, {1, 1, 1}, false);
    wall.SetLayer(1);
    Step();
    Step();
    EXPECT_TRUE(TakeJournal().empty());
    QuietStays();
    wall.SetLayer(0);
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"Sight>Enter:Wall", "Wall>Enter:Sight"}));
    wall.SetLayer(2);
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"Sight>Exit:Wall", "Wall>Exit:Sight"}));
    // Another static coming onto a seen layer is found too.
    Box("Crate", {-1, 0, 0}, {1, 1, 1}, false);
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"Sight>Enter:Crate", "Crate>Enter:Sight"}));
}

TEST_F(TriggerTest, AStaticComingFromANaNPlaceIntoAStillTriggerEnters) {
    Sphere("Zone", {0, 0, 0}, 1.f, true);
    GameObject& crate = Box("Crate", {std::nanf(""), 0, 0}, {1, 1, 1}, false);
    Step();
    Step();
    EXPECT_TRUE(TakeJournal().empty());
    crate.transform().SetPosition({0.5f, 0, 0});
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"Zone>Enter:Crate", "Crate>Enter:Zone"}));
}

TEST_F(TriggerTest, ExactSingleLayerRuleExcludesOnlyThatLayer) {
    GameObject& zone = Sphere("Detector", {0, 0, 0}, 2.f, true);
    auto& distinct = zone.AddComponent<DistinctObjects>();
    distinct.currentLayerRoot.value = 1u << 3;
    GameObject& own = Sphere("Own", {0, 0, 0}, 0.5f, false);
    own.SetLayer(3);
    GameObject& enemy = Sphere("Enemy", {1, 0, 0}, 0.5f, false);
    enemy.SetLayer(4);
    Step();
    EXPECT_EQ(distinct.inside, (std::vector<GameObject*>{&enemy}));

    // A mask of several layers is not equal to any single bit: nothing is excluded.
    distinct.inside.clear();
    distinct.currentLayerRoot.value = (1u << 3) | (1u << 4);
    own.GetComponent<Collider>()->SetEnabled(false);
    enemy.GetComponent<Collider>()->SetEnabled(false);
    own.GetComponent<Collider>()->SetEnabled(true);
    enemy.GetComponent<Collider>()->SetEnabled(true);
    Step();
    EXPECT_EQ(distinct.inside.size(), 2u);
}

TEST_F(TriggerTest, HandlerDestroyingTheOtherObjectMidStepIsSafe) {
    GameObject& zone = Sphere("Zone", {0, 0, 0}, 2.f, true);
    Sphere("Victim", {0.5f, 0, 0}, 0.5f, false);
    Sphere("Bystander", {-0.5f, 0, 0}, 0.5f, false);
    zone.GetComponent<TriggerJournal>()->onEnter = [this](Collider& other) {
        if (other.gameObject().name() == "Victim") world.Destroy(other.gameObject());
    };
    QuietStays();
    Step();
    // The victim hears nothing once it is being destroyed; its leave comes at the end of the tick.
    EXPECT_EQ(TakeJournal(), (Lines{"Zone>Enter:Victim", "Zone>Enter:Bystander", "Bystander>Enter:Zone",
                                    "Zone>Exit:Victim"}));
    EXPECT_EQ(scene.Find("Victim"), nullptr);
    Step();
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_EQ(physics.triggerOverlapCount(), 1u);
}

TEST_F(TriggerTest, HandlerDeactivatingAnObjectSkipsItsLaterEvents) {
    GameObject& zone = Sphere("Zone", {0, 0, 0}, 2.f, true);
    GameObject& a = Sphere("A", {0.5f, 0, 0}, 0.5f, false);
    zone.GetComponent<TriggerJournal>()->onEnter = [&](Collider& other) {
        if (&other.gameObject() == &a) zone.SetActive(false);
    };
    Sphere("B", {-0.5f, 0, 0}, 0.5f, false);
    QuietStays();
    Step();
    // The zone left both overlaps when it was switched off: A's enter and B's enter are void.
    EXPECT_EQ(TakeJournal(), (Lines{"Zone>Enter:A", "Zone>Exit:A", "A>Exit:Zone"}));
    EXPECT_EQ(physics.triggerOverlapCount(), 0u);
}

TEST_F(TriggerTest, ObjectSpawnedByAHandlerEntersOnTheNextStep) {
    GameObject& zone = Sphere("Zone", {0, 0, 0}, 2.f, true);
    bool spawned = false;
    zone.GetComponent<TriggerJournal>()->onEnter = [&](Collider&) {
        if (spawned) return;
        spawned = true;
        Sphere("Spawned", {0, 0, 0}, 0.5f, false);
    };
    Sphere("First", {0.5f, 0, 0}, 0.5f, false);
    QuietStays();
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"Zone>Enter:First", "First>Enter:Zone"}));
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"Zone>Enter:Spawned", "Spawned>Enter:Zone"}));
}

TEST_F(TriggerTest, LeavesComeBeforeEntersAndEachGoesInColliderOrder) {
    Sphere("Zone", {0, 0, 0}, 1.f, true);
    GameObject& leaving = Sphere("Leaving", {0.5f, 0, 0}, 0.3f, false);
    GameObject& late = Sphere("Late", {9, 0, 0}, 0.3f, false);
    GameObject& early = Sphere("Early", {9, 0, 0}, 0.3f, false);
    QuietStays();
    Step();
    TakeJournal();
    leaving.transform().SetPosition({5, 0, 0});
    early.transform().SetPosition({0, 0.5f, 0});
    late.transform().SetPosition({0, -0.5f, 0});
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"Zone>Exit:Leaving", "Leaving>Exit:Zone", "Zone>Enter:Late",
                                    "Late>Enter:Zone", "Zone>Enter:Early", "Early>Enter:Zone"}));
}

TEST_F(TriggerTest, StaticsThatMoveAreSeenWhereTheyAreNow) {
    // A door swinging through a still trigger in small steps, now within its grid cells and now
    // across them, while another still trigger keeps a still prop; a character walks into the
    // door where it stands now.
    GameObject& zone = Sphere("Zone", {0, 1, 0}, 1.f, true);
    Sphere("Far", {30, 1, 0}, 1.f, true);
    Box("Prop", {30.5f, 1, 0}, {1, 1, 1}, false);
    GameObject& door = Box("Door", {-3, 1, 0}, {0.5f, 0.5f, 0.5f}, false);
    QuietStays();
    const auto overlapping = [](GameObject& a, GameObject& b) {
        return Collision::Overlaps(a.GetComponent<Collider>()->WorldShape(), b.GetComponent<Collider>()->WorldShape());
    };
    int enters = 0, exits = 0;
    bool inside = false;
    for (int step = 0; step < 80; ++step) {
        SCOPED_TRACE(step);
        const float x = -3.f + 0.15f * static_cast<float>(step < 40 ? step : 80 - step);
        door.transform().SetPosition({x, 1, 0});
        Step();
        const bool now = overlapping(zone, door);
        enters += now && !inside;
        exits += inside && !now;
        inside = now;
        EXPECT_EQ(physics.triggerOverlapCount(), (now ? 1u : 0u) + 1u);  // Far and Prop stay
    }
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(exits, 2);
    const Lines journalled = TakeJournal();
    EXPECT_EQ(std::count(journalled.begin(), journalled.end(), "Zone>Enter:Door"), enters);
    EXPECT_EQ(std::count(journalled.begin(), journalled.end(), "Zone>Exit:Door"), exits);
    EXPECT_EQ(std::count(journalled.begin(), journalled.end(), "Far>Enter:Prop"), 1);

    // Nudged within its cell, the door stops a character at its new face, not its old one.
    door.transform().SetPosition({1.0f, 1, 5});
    CharacterMover& mover = Walker({-1, 0, 5});
    GameObject& walker = mover.gameObject();
    Step();
    door.transform().SetPosition({0.9f, 1, 5});  // face at x = 0.65
    Step();
    mover.Move({2, 0, 0});
    EXPECT_NEAR(walker.transform().position().x, 0.15f, 1e-3f);
}

// Asking a static for its cached shape between steps must not hide its move from the static world.
TEST_F(TriggerTest, AStaticAskedForItsShapeAfterAMoveIsStillSeenWhereItIsNow) {
    Sphere("Zone", {0, 1, 0}, 1.f, true);
    GameObject& crate = Box("Crate", {5, 1, 0}, {1, 1, 1}, false);
    QuietStays();
    Step();
    EXPECT_TRUE(TakeJournal().empty());
    crate.transform().SetPosition({0.5f, 1, 0});
    EXPECT_NEAR(crate.GetComponent<BoxCollider>()->CachedWorldShape().center.x, 0.5f, 1e-6f);
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"Zone>Enter:Crate", "Crate>Enter:Zone"}));
}

// Whether a collider is a trigger is a plain field, read every step: one turned solid joins the
// static world at the next step (characters stop at it, triggers keep seeing it) and leaves it
// again when turned back, its overlaps held throughout.
TEST_F(TriggerTest, ATriggerTurnedSolidIsStaticFromTheNextStepAndBack) {
    GameObject& gate = Box("Gate", {0, 1, 0}, {1, 2, 3}, true);
    Sphere("Sensor", {0.8f, 1, 0}, 0.5f, true);
    QuietStays();
    CharacterMover& mover = Walker({-3, 0, 1.2f});
    GameObject& walker = mover.gameObject();
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"Gate>Enter:Sensor", "Sensor>Enter:Gate"}));

    gate.GetComponent<BoxCollider>()->isTrigger = false;
    Step();
    mover.Move({3, 0, 0});
    EXPECT_NEAR(walker.transform().position().x, -1.f, 1e-3f) << "stopped at the gate's face";
    EXPECT_EQ(physics.triggerOverlapCount(), 1u);

    gate.GetComponent<BoxCollider>()->isTrigger = true;
    Step();
    mover.Move({1.5f, 0, 0});
    EXPECT_NEAR(walker.transform().position().x, 0.5f, 1e-3f) << "walks into the trigger again";
    Step();
    EXPECT_EQ(physics.triggerOverlapCount(), 2u) << "the sensor and the walker, each with the gate";
    EXPECT_EQ(TakeJournal(), (Lines{"Gate>Enter:Walker"}));
}

// Keeps the static colliders inside its object's trigger, from the enters and leaves it was told.
class InsideSet : public Component {
public:
    std::vector<const Collider*> inside;
    void OnTriggerEnter(Collider& other) override {
        if (other.IsStatic()) inside.push_back(&other);
    }
    void OnTriggerExit(Collider& other) override {
        inside.erase(std::remove(inside.begin(), inside.end(), &other), inside.end());
    }
};

TEST(TriggerBroadphaseTest, StillTriggersAmongMovingStaticsKeepExactlyWhatTheyOverlap) {
    // Pickups and zones standing still among props that move: a few at a time, hundreds at a time,
    // and now and then a wide one, each step.
    World world{9};
    Scene& scene = world.CreateScene("Test");
    Random& rng = world.random();
    std::vector<std::pair<Collider*, InsideSet*>> triggers;
    for (int i = 0; i < 300; ++i) {
        GameObject& o = scene.CreateObject("t");
        o.transform().SetPosition({rng.Range(-30.f, 30.f), 0, rng.Range(-30.f, 30.f)});
        auto& sphere = o.AddComponent<SphereCollider>();
        sphere.radius = rng.Range(0.3f, 2.f);
        sphere.isTrigger = true;
        triggers.push_back({&sphere, &o.AddComponent<InsideSet>()});
    }
    std::vector<BoxCollider*> props;
    for (int i = 0; i < 400; ++i) {
        GameObject& o = scene.CreateObject("p");
        o.transform().SetPosition({rng.Range(-30.f, 30.f), 0, rng.Range(-30.f, 30.f)});
        auto& box = o.AddComponent<BoxCollider>();
        box.size = i % 100 == 0 ? Vector3{60, 1, 3} : Vector3{rng.Range(0.3f, 2.f), 1, rng.Range(0.3f, 2.f)};
        props.push_back(&box);
    }
    const int moving[] = {400, 5, 0, 40, 400, 33, 1, 400, 0, 200, 30};
    for (int step = 0; step < 11; ++step) {
        SCOPED_TRACE(step);
        for (int k = 0; k < moving[step]; ++k) {
            // The wide ones only on some steps.
            BoxCollider* prop = props[static_cast<std::size_t>(rng.Range(0, 400))];
            if (prop->size.x > 50 && step % 3) continue;
            Transform& t = prop->transform();
            t.SetPosition(t.position() + Vector3{rng.Range(-1.5f, 1.5f), 0, rng.Range(-1.5f, 1.5f)});
        }
        world.Tick(0.02f);
        for (auto [trigger, set] : triggers) {
            std::vector<const Collider*> want;
            for (BoxCollider* prop : props)
                if (Collision::Overlaps(trigger->WorldShape(), prop->WorldShape())) want.push_back(prop);
            std::vector<const Collider*> got = set->inside;
            std::sort(want.begin(), want.end());
            std::sort(got.begin(), got.end());
            ASSERT_EQ(got, want);
        }
    }
}

TEST(TriggerBroadphaseTest, FindsTheSamePairsAsTestingEveryPair) {
    // Crowded keeps the grid dense; two far-apart towns make it hash its cells.
    for (float spread : {0.f, 50000.f}) {
        SCOPED_TRACE(spread);
        World world{3};
        Scene& scene = world.CreateScene("Test");
        Random& rng = world.random();
        std::vector<Collider*> all;
        for (int i = 0; i < 400; ++i) {
            GameObject& o = scene.CreateObject("o" + std::to_string(i));
            float town = (i % 2 == 0) ? -spread : spread;
            o.transform().SetPosition(
                {town + rng.Range(-20.f, 20.f), rng.Range(-2.f, 2.f), rng.Range(-20.f, 20.f)});
            o.transform().SetEulerAngles({rng.Range(0.f, 360.f), rng.Range(0.f, 360.f), 0});
            Collider* c = nullptr;
            if (i % 3 == 0) {
                auto& sphere = o.AddComponent<SphereCollider>();
                sphere.radius = rng.Range(0.2f, 1.5f);
                c = &sphere;
            } else if (i % 3 == 1) {
                auto& box = o.AddComponent<BoxCollider>();
                box.size = {rng.Range(0.2f, 3.f), 1, rng.Range(0.2f, 9.f)};
                c = &box;
            } else {
                c = &o.AddComponent<CapsuleCollider>();
            }
            c->isTrigger = i % 2 == 0;
            all.push_back(c);
        }
        // A few huge ones take the oversize path.
        for (int i = 0; i < 3; ++i) {
            GameObject& o = scene.CreateObject("huge");
            o.transform().SetPosition({-spread, 0, 0});
            auto& b = o.AddComponent<BoxCollider>();
            b.size = {60, 60, 60};
            b.isTrigger = true;
            all.push_back(&b);
        }
        world.Tick(0.02f);
        std::size_t expected = 0;
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j)
                if ((all[i]->isTrigger || all[j]->isTrigger) &&
                    Collision::Overlaps(all[i]->WorldShape(), all[j]->WorldShape()))
                    ++expected;
        EXPECT_GT(expected, 500u);
        EXPECT_EQ(world.Module<PhysicsWorld>().triggerOverlapCount(), expected);
    }
}

TEST(TriggerBroadphaseTest, LayeredCrowdsFindTheSamePairsAsTestingEveryPair) {
    // Layers decide which groups are paired and how: a crowd of wide detection spheres seeing a
    // few characters, two crowds that meet, a small group tested pair by pair, a layer ignoring
    // itself, and layers outside the table, which meet everything.
    World world{5};
    Scene& scene = world.CreateScene("Test");
    PhysicsWorld& physics = world.Module<PhysicsWorld>();
    physics.IgnoreLayerCollision(3, 3);
    physics.IgnoreLayerCollision(3, 4);
    physics.IgnoreLayerCollision(5, 4);
    physics.IgnoreLayerCollision(3, 0);
    Random& rng = world.random();
    struct Kind {
        int layer;
        int count;
        float radius;
        bool trigger;
        bool character;
    };
    const Kind kinds[] = {
        {3, 300, 6.f, true, false},   // detection spheres, blind to each other and to layer 4
        {4, 300, 0.4f, false, true},  // the crowd they cannot see
        {5, 200, 0.4f, false, true},  // characters the spheres can see
        {5, 60, 1.f, true, false},    // triggers among them, blind to layer 4
        {6, 3, 2.f, true, false},     // a small group
        {-1, 40, 0.8f, true, false},  // outside the layer table
        {40, 40, 0.5f, false, true},
        {0, 50, 0.6f, false, false},  // static props
    };
    std::vector<Collider*> all;
    for (const Kind& kind : kinds)
        for (int i = 0; i < kind.count; ++i) {
            GameObject& o = scene.CreateObject("o");
            o.SetLayer(kind.layer);
            o.transform().SetPosition({rng.Range(-40.f, 40.f), 0, rng.Range(-40.f, 40.f)});
            Collider* c = nullptr;
            if (kind.character) {
                auto& mover = o.AddComponent<CharacterMover>();
                mover.radius = kind.radius;
                c = &mover;
            } else {
                auto& sphere = o.AddComponent<SphereCollider>();
                sphere.radius = kind.radius;
                c = &sphere;
            }
            c->isTrigger = kind.trigger;
            all.push_back(c);
        }
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        // Everything moves, so nothing is kept from the last step.
        for (Collider* c : all)
            if (!c->IsStatic())
                c->transform().SetPosition(c->transform().position() +
                                           Vector3{rng.Range(-2.f, 2.f), 0, rng.Range(-2.f, 2.f)});
        world.Tick(0.02f);
        std::size_t expected = 0;
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j)
                if ((all[i]->isTrigger || all[j]->isTrigger) &&
                    !physics.GetIgnoreLayerCollision(all[i]->gameObject().layer(), all[j]->gameObject().layer()) &&
                    Collision::Overlaps(all[i]->WorldShape(), all[j]->WorldShape()))
                    ++expected;
        EXPECT_GT(expected, 1000u);
        EXPECT_EQ(physics.triggerOverlapCount(), expected);
    }
}

}  // namespace
