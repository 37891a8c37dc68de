#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/events/Subject.h"

using namespace Engine;

namespace {

// Records its life-cycle calls into a shared journal.
class Probe : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    std::string tag = "probe";
    int order = 0;
    int updates = 0;
    int fixedUpdates = 0;
    float fixedDelta = 0;
    std::function<void(Probe&)> onUpdate;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        if (onUpdate) onUpdate(*this);
    }
    void FixedUpdate() override {
        ++fixedUpdates;
        fixedDelta = world().deltaTime();
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    int ExecutionOrder() const override { return order; }

private:
    void Note(const char* what) {
        if (journal) journal->push_back(tag + "." + what);
    }
};

class WorldTest : public ::testing::Test {
protected:
    std::vector<std::string> journal;  // outlives the world, whose teardown still reports
    World world{1};
    Scene& scene = world.CreateScene("Test");

    Probe& MakeProbe(const std::string& tag, Transform* parent = nullptr, int order = 0) {
        GameObject& o = scene.CreateDormantObject(tag, parent);
        Probe& p = o.AddComponent<Probe>();
        p.journal = &journal;
        p.tag = tag;
        p.order = order;
        return p;
    }
};

TEST_F(WorldTest, LifeCycleRunsAwakeEnableThenStartBeforeFirstUpdate) {
    Probe& p = MakeProbe("a");
    world.Activate(p.gameObject());
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    EXPECT_FALSE(p.IsStarted());
    world.Tick(0.016f);
    EXPECT_EQ(journal.back(), "a.Start");
    EXPECT_EQ(p.updates, 1);
}

TEST_F(WorldTest, StartUpOrderFollowsDeclaredExecutionOrderThenTreeOrder) {
    Probe& late = MakeProbe("late", nullptr, 100);
    Probe& first = MakeProbe("first", nullptr, -100);
    Probe& mid = MakeProbe("mid", nullptr, 0);
    Probe& mid2 = MakeProbe("mid2", nullptr, 0);
    for (Probe* p : {&late, &first, &mid, &mid2}) world.Activate(p->gameObject());
    journal.clear();
    world.Tick(0.016f);
    EXPECT_EQ(journal, (std::vector<std::string>{"first.Start", "mid.Start", "mid2.Start", "late.Start"}));
}

TEST_F(WorldTest, InactiveObjectGetsNoCallsUntilActivatedAndDisablesWithItsParent) {
    Probe& parent = MakeProbe("parent");
    Probe& child = MakeProbe("child", &parent.transform());
    child.gameObject().SetActive(false);
    world.Activate(parent.gameObject());
    world.Tick(0.016f);
    EXPECT_EQ(child.updates, 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "child.Awake"), 0);

    child.gameObject().SetActive(true);
    EXPECT_EQ(journal.back(), "child.OnEnable");
    world.Tick(0.016f);
    EXPECT_EQ(child.updates, 1);

    parent.gameObject().SetActive(false);
    EXPECT_FALSE(child.gameObject().activeInHierarchy());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "child.OnDisable"), journal.end());
    world.Tick(0.016f);
    EXPECT_EQ(child.updates, 1);
}

TEST_F(WorldTest, DestroyDuringUpdateTakesEffectAtEndOfTick) {
    Probe& victim = MakeProbe("victim");
    Probe& killer = MakeProbe("killer");
    Ref<Probe> ref(victim);
    bool stillThereAfterDestroy = false;
    killer.onUpdate = [&](Probe& self) {
        if (ref) {
            self.world().Destroy(ref->gameObject());
            stillThereAfterDestroy = ref && ref->gameObject().IsDestroying();
        }
    };
    world.Activate(killer.gameObject());
    world.Activate(victim.gameObject());
    world.Tick(0.016f);
    EXPECT_TRUE(stillThereAfterDestroy);
    EXPECT_FALSE(ref);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "victim.OnDestroy"), journal.end());
    EXPECT_EQ(scene.RootObjects().size(), 1u);
}

TEST_F(WorldTest, ObjectsDestroyedBeforeTheirFirstFrameNeverStartAndTheRestDo) {
    // Spawned and destroyed among others in one frame: they wait for their Start beside the others.
    Probe& spawner = MakeProbe("spawner");
    std::vector<Probe*> spawned;
    spawner.onUpdate = [&](Probe& self) {
        if (!spawned.empty()) return;
        for (const char* tag : {"a", "b", "c", "d"}) {
            spawned.push_back(&MakeProbe(tag));
            self.world().Activate(spawned.back()->gameObject());
        }
        self.world().Destroy(spawned[1]->gameObject());
        self.world().Destroy(spawned[3]->gameObject());
    };
    world.Activate(spawner.gameObject());
    world.Tick(0.016f);
    journal.clear();
    world.Tick(0.016f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "c.Start"}));
    EXPECT_EQ(spawned[0]->updates + spawned[2]->updates, 2);
}

TEST_F(WorldTest, FixedStepsAccumulateAndReportTheStepLength) {
    Probe& p = MakeProbe("p");
    world.Activate(p.gameObject());
    world.Tick(0.05f);  // two steps, 0.01 s carried over
    EXPECT_EQ(p.fixedUpdates, 2);
    EXPECT_FLOAT_EQ(p.fixedDelta, 0.02f);
    world.Tick(0.01f);
    EXPECT_EQ(p.fixedUpdates, 3);
    EXPECT_FLOAT_EQ(world.deltaTime(), 0.01f);
}

class Waiter : public Component {
public:
    std::vector<std::string> own;
    // Where the routine writes; outside the component, so a dead owner's routine would show.
    std::vector<std::string>* sink = &own;
    Routine Run() {
        sink->push_back("begin");
        co_await WaitForSeconds{1.f};
        sink->push_back("after 1s at " + std::to_string(world().frameCount()));
        co_await NextFrame{};
        sink->push_back("next frame " + std::to_string(world().frameCount()));
    }
    Routine StopsItself() {
        sink->push_back("self");
        co_await NextFrame{};
        StopAllRoutines();
        co_await NextFrame{};
        sink->push_back("never");
    }
};

TEST_F(WorldTest, RoutineWaitsOnTheWorldClockAndRunsToItsFirstWaitAtOnce) {
    GameObject& o = scene.CreateObject("w");
    auto& w = o.AddComponent<Waiter>();
    w.StartRoutine(w.Run());
    EXPECT_EQ(w.own, (std::vector<std::string>{"begin"}));
    for (int i = 0; i < 60; ++i) world.Tick(1.f / 60.f);
    // 60 frames of 1/60 s make exactly one second in integer microseconds (within rounding).
    ASSERT_EQ(w.own.size(), 2u);
    world.Tick(1.f / 60.f);
    ASSERT_EQ(w.own.size(), 3u);
}

TEST_F(WorldTest, RoutinesEndWithTheirOwnerAndWhenStoppedFromInside) {
    GameObject& o = scene.CreateObject("w");
    auto& w = o.AddComponent<Waiter>();
    w.StartRoutine(w.StopsItself());
    for (int i = 0; i < 5; ++i) world.Tick(0.1f);
    EXPECT_EQ(w.own, (std::vector<std::string>{"self"}));

    std::vector<std::string> afterDeath;
    GameObject& o2 = scene.CreateObject("w2");
    auto& w2 = o2.AddComponent<Waiter>();
    w2.sink = &afterDeath;
    w2.StartRoutine(w2.Run());
    world.Destroy(o2);
    world.Tick(2.f);
    world.Tick(2.f);
    EXPECT_EQ(afterDeath, (std::vector<std::string>{"begin"}));
}

TEST_F(WorldTest, RoutineStopsWhenItsObjectIsDeactivated) {
    GameObject& o = scene.CreateObject("w");
    auto& w = o.AddComponent<Waiter>();
    w.StartRoutine(w.Run());
    o.SetActive(false);
    o.SetActive(true);
    world.Tick(2.f);
    world.Tick(2.f);
    EXPECT_EQ(w.own, (std::vector<std::string>{"begin"}));
}

TEST_F(WorldTest, InvokeAndInvokeRepeatingFollowTheClockAndCancel) {
    GameObject& o = scene.CreateObject("i");
    auto& c = o.AddComponent<Probe>();
    int once = 0, repeated = 0;
    c.Invoke(0.5f, [&] { ++once; });
    RoutineId rep = c.InvokeRepeating(0.2f, 0.2f, [&] { ++repeated; });
    EXPECT_TRUE(c.IsInvoking());
    for (int i = 0; i < 10; ++i) world.Tick(0.1f);  // t = 1.0
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 5);
    c.CancelInvoke(rep);
    world.Tick(1.f);
    EXPECT_EQ(repeated, 5);
    EXPECT_FALSE(c.IsInvoking());
}

TEST_F(WorldTest, CallsThatScheduleTheNextTurnTheListOverAndEarlyOnesCanStillBeCancelled) {
    // A crowd whose every call schedules the next (a wander leg each): the list of entries is swept
    // of finished ones while calls are being made, and entries made before the sweep must still be
    // found by their ids and run on time.
    GameObject& o = scene.CreateObject("crowd");
    auto& c = o.AddComponent<Probe>();
    int late = 0, repeated = 0;
    const RoutineId lateId = c.Invoke(3.f, [&] { ++late; });
    const RoutineId repeatId = c.InvokeRepeating(0.5f, 0.5f, [&] { ++repeated; });
    const RoutineId cancelledId = c.Invoke(2.5f, [&] { ADD_FAILURE() << "a cancelled call ran"; });
    constexpr int kChains = 300;
    std::vector<int> legs(kChains, 0);
    std::function<void(int)> leg = [&](int i) {
        ++legs[static_cast<std::size_t>(i)];
        c.Invoke(0.1f * static_cast<float>(1 + i % 3), [&leg, i] { leg(i); });
    };
    for (int i = 0; i < kChains; ++i) leg(i);
    for (int frame = 0; frame < 200; ++frame) {  // 2 s
        world.Tick(0.01f);
        if (frame == 120) c.CancelInvoke(cancelledId);
    }
    c.CancelInvoke(repeatId);
    for (int frame = 0; frame < 120; ++frame) world.Tick(0.01f);  // 3.2 s
    EXPECT_EQ(late, 1);
    EXPECT_EQ(repeated, 4);
    for (int i = 0; i < kChains; ++i) {
        // One leg at set-up, then one every 0.1, 0.2 or 0.3 s.
        const int every = 10 * (1 + i % 3);
        EXPECT_EQ(legs[static_cast<std::size_t>(i)], 1 + 320 / every) << i;
    }
    (void)lateId;
}

TEST_F(WorldTest, SceneLoadTakesEffectOnALaterTickAndFailuresLeaveNothing) {
    int loaded = 0;
    auto sub = world.OnSceneLoaded().Subscribe([&](Scene* const&) { ++loaded; });
    world.SetSceneSource([](Scene& s, std::string& error) {
        if (s.name() == "bad") {
            s.CreateDormantObject("half");
            error = "broken";
            return false;
        }
        s.CreateDormantObject("root").AddComponent<Probe>();
        return true;
    });
    auto load = world.LoadSceneAsync("good");
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(world.sceneCount(), 1);
    world.Tick(0.016f);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(loaded, 1);
    ASSERT_NE(world.GetSceneByName("good"), nullptr);
    auto* probe = world.GetSceneByName("good")->FindObjectOfType<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->IsStarted());

    auto bad = world.LoadSceneAsync("bad");
    world.Tick(0.016f);
    EXPECT_TRUE(bad->failed);
    EXPECT_EQ(world.GetSceneByName("bad"), nullptr);
    EXPECT_EQ(loaded, 1);

    Ref<Probe> ref(probe);
    world.UnloadSceneAsync(*world.GetSceneByName("good"));
    world.Tick(0.016f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.sceneCount(), 1);
    sub.Dispose();
}

TEST(TransformTest, WorldAndLocalSpacesAgreeThroughRotatedScaledParents) {
    World world;
    Scene& scene = world.CreateScene("T");
    GameObject& parent = scene.CreateObject("parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = scene.CreateObject("child", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 1});
    Vector3 p = child.transform().position();
    EXPECT_NEAR(p.x, 12, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);

    child.transform().SetPosition({0, 5, 0});
    Vector3 back = child.transform().position();
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 5, 1e-4);

    // Re-parenting keeps the world pose when asked to.
    child.transform().SetParent(nullptr, true);
    EXPECT_NEAR(child.transform().position().y, 5, 1e-4);
    EXPECT_NEAR(child.transform().localScale().x, 2, 1e-4);
    EXPECT_EQ(scene.RootObjects().size(), 2u);

    child.transform().SetPosition({0, 0, 0});
    child.transform().LookAt(Vector3{5, 0, 0});
    EXPECT_NEAR(child.transform().forward().x, 1, 1e-4);
    EXPECT_NEAR(child.transform().eulerAngles().y, 90, 1e-3);
}

TEST(TransformTest, LookupsByPathAndComponentsIncludingInactive) {
    World world;
    Scene& scene = world.CreateScene("T");
    GameObject& root = scene.CreateObject("Root");
    GameObject& hand = scene.CreateObject("Hand", &root.transform());
    GameObject& tool = scene.CreateObject("Tool", &hand.transform());
    tool.AddComponent<Probe>();
    tool.SetActive(false);
    EXPECT_EQ(scene.Find("Root/Hand/Tool"), &tool);
    EXPECT_EQ(root.Find("Hand/Tool"), &tool);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), nullptr);
    EXPECT_NE(root.GetComponentInChildren<Probe>(true), nullptr);
    EXPECT_EQ(scene.FindObjectsOfType<Probe>(true).size(), 1u);
    EXPECT_EQ(tool.GetComponentInParent<Transform>(), &tool.transform());
}

}  // namespace

namespace {

// Overrides only Update; its subclass adds FixedUpdate; a type reached through a middle class
// overrides nothing itself but inherits the middle's LateUpdate.
class OnlyUpdate : public Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};
class UpdateAndFixed : public OnlyUpdate {
public:
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
};
class Middle : public Component {
public:
    int late = 0;
    void LateUpdate() override { ++late; }
};
class Leaf final : public Middle {};

}  // namespace

TEST_F(WorldTest, HooksAreCalledWhereverTheTypeOrABaseOverridesThemAndNowhereElse) {
    static_assert(Component::HooksOf<OnlyUpdate>() == kUpdateHook);
    static_assert(Component::HooksOf<UpdateAndFixed>() == (kUpdateHook | kFixedUpdateHook));
    static_assert(Component::HooksOf<Leaf>() == kLateUpdateHook);
    static_assert((Component::HooksOf<Probe>() & (kTriggerEnterHook | kLateUpdateHook)) == 0);
    GameObject& o = scene.CreateObject("h");
    auto& a = o.AddComponent<OnlyUpdate>();
    auto& b = o.AddComponent<UpdateAndFixed>();
    auto& c = o.AddComponent<Leaf>();
    for (int i = 0; i < 5; ++i) world.Tick(0.02f);
    EXPECT_EQ(a.updates, 5);
    EXPECT_EQ(b.updates, 5);
    EXPECT_EQ(b.fixed, 5);
    EXPECT_EQ(c.late, 5);
    // Switched off and on again mid-run, a component keeps its hooks.
    c.SetEnabled(false);
    world.Tick(0.02f);
    c.SetEnabled(true);
    world.Tick(0.02f);
    EXPECT_EQ(c.late, 6);
}

TEST_F(WorldTest, StoppingOneOwnersRoutinesAndCallsLeavesEveryoneElsesRunning) {
    GameObject& o = scene.CreateObject("r");
    auto& first = o.AddComponent<Probe>();
    auto& second = o.AddComponent<Probe>();
    int a = 0, b = 0;
    first.InvokeRepeating(0.1f, 0.1f, [&] { ++a; });
    second.InvokeRepeating(0.1f, 0.1f, [&] { ++b; });
    first.Invoke(0.3f, [&] { a += 100; });
    world.Tick(0.15f);
    first.CancelInvoke();
    EXPECT_FALSE(first.IsInvoking());
    EXPECT_TRUE(second.IsInvoking());
    for (int i = 0; i < 4; ++i) world.Tick(0.1f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 5);
    // A fresh call after the cancel runs, and a destroyed owner's calls go with it.
    first.Invoke(0.1f, [&] { ++a; });
    world.Tick(0.1f);
    EXPECT_EQ(a, 2);
    world.Destroy(second);
    world.Tick(0.1f);
    world.Tick(0.1f);
    EXPECT_EQ(b, 6);
}

namespace {

// Look-ups by a base, by an interface a component carries as its second base (so the pointer
// moves), and by a type nobody has; each asked twice, since the second answer is remembered.
struct Shouts {
    virtual ~Shouts() = default;
    int volume = 7;
};
class Loud : public Probe, public Shouts {};
class Quiet : public Component {};

TEST(TransformTest, LookupsByBaseAndInterfaceAnswerTheSameEveryTime) {
    World world;
    Scene& scene = world.CreateScene("T");
    GameObject& o = scene.CreateObject("O");
    Quiet& quiet = o.AddComponent<Quiet>();
    Loud& loud = o.AddComponent<Loud>();
    GameObject& other = scene.CreateObject("Other");
    Probe& plain = other.AddComponent<Probe>();
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(o.GetComponent<Probe>(), static_cast<Probe*>(&loud));
        ASSERT_EQ(o.GetComponent<Shouts>(), static_cast<Shouts*>(&loud));
        EXPECT_EQ(o.GetComponent<Shouts>()->volume, 7);
        EXPECT_EQ(o.GetComponent<Quiet>(), &quiet);
        EXPECT_EQ(o.GetComponent<Component>(), &o.transform());
        EXPECT_EQ(o.GetComponents<Component>().size(), 3u);
        EXPECT_EQ(other.GetComponent<Shouts>(), nullptr);
        EXPECT_EQ(other.GetComponent<Loud>(), nullptr);
        EXPECT_EQ(other.GetComponent<Probe>(), &plain);
        EXPECT_EQ(scene.FindObjectsOfType<Probe>().size(), 2u);
    }
    world.Destroy(loud);  // queued: look-ups pass over it at once
    EXPECT_EQ(o.GetComponent<Shouts>(), nullptr);
}

}  // namespace

// The destroying flag follows the tree as it is queued and as objects move in and out of a
// queued subtree, down to grandchildren and their components.
TEST_F(WorldTest, DestroyingFollowsObjectsMovedIntoAndOutOfAQueuedTree) {
    GameObject& doomed = scene.CreateObject("doomed");
    GameObject& leaving = scene.CreateObject("leaving", &doomed.transform());
    GameObject& safe = scene.CreateObject("safe");
    GameObject& joining = scene.CreateObject("joining");
    GameObject& grandchild = scene.CreateObject("grandchild", &joining.transform());
    Probe& probe = grandchild.AddComponent<Probe>();

    world.Destroy(doomed);
    EXPECT_TRUE(leaving.IsDestroying());
    leaving.transform().SetParent(&safe.transform());
    joining.transform().SetParent(&doomed.transform());
    GameObject& bornDoomed = scene.CreateObject("born", &joining.transform());
    EXPECT_FALSE(leaving.IsDestroying());
    EXPECT_FALSE(safe.IsDestroying());
    EXPECT_TRUE(grandchild.IsDestroying());
    EXPECT_TRUE(probe.IsDestroying());
    EXPECT_TRUE(bornDoomed.IsDestroying());

    // Out again: only what was queued itself stays queued.
    world.Destroy(grandchild);
    joining.transform().SetParent(&safe.transform());
    EXPECT_FALSE(joining.IsDestroying());
    EXPECT_FALSE(bornDoomed.IsDestroying());
    EXPECT_TRUE(grandchild.IsDestroying());

    Ref<GameObject> leftAlive = &leaving;
    world.Tick(0.1f);
    EXPECT_TRUE(leftAlive);
    EXPECT_FALSE(leftAlive->IsDestroying());
}

namespace {

// Routines of every kind of wait, each noting when it wakes.
class Sleeper : public Component {
public:
    std::vector<std::string>* log = nullptr;
    Routine AfterSeconds(std::string tag, float seconds) {
        co_await WaitForSeconds{seconds};
        log->push_back(tag);
    }
    Routine AfterFrames(std::string tag, int frames) {
        co_await WaitFrames{frames};
        log->push_back(tag);
    }
    Routine When(std::string tag, const bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        log->push_back(tag);
    }
};

}  // namespace

// Whatever is due in one pass runs in the order it was made, whatever it waits on and however
// long, and sees what the entries before it did; entries made by the pass wait for the next one.
TEST_F(WorldTest, DueRoutinesAndCallsRunInTheOrderTheyWereMade) {
    GameObject& o = scene.CreateObject("s");
    auto& s = o.AddComponent<Sleeper>();
    std::vector<std::string> log;
    s.log = &log;
    bool flag = false;
    s.Invoke(0.3f, [&] { log.push_back("call 0.3"); });
    s.StartRoutine(s.AfterFrames("frames 2", 2));
    s.StartRoutine(s.When("until", &flag));
    s.Invoke(0.1f, [&] {
        log.push_back("call 0.1 sets the flag");
        flag = true;
        s.Invoke(0.f, [&] { log.push_back("made by the pass"); });
    });
    s.StartRoutine(s.AfterSeconds("seconds 0.2", 0.2f));
    s.StartRoutine(s.When("until, after the flag", &flag));
    world.Tick(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"call 0.3", "call 0.1 sets the flag", "seconds 0.2",
                                             "until, after the flag"}));
    log.clear();
    world.Tick(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"frames 2", "until", "made by the pass"}));
    EXPECT_FALSE(s.IsInvoking());
}

// A call that destroys another object stops that object's entries later in the same pass, not
// the ones before; an owner queued for destruction, or moved under one, loses even the entries
// that are not due, as soon as the pass has run.
TEST_F(WorldTest, EntriesOfOwnersBeingDestroyedStopAtTheirPlaceInThePass) {
    std::vector<std::string> log;
    GameObject& victim = scene.CreateObject("victim");
    auto& v = victim.AddComponent<Probe>();
    GameObject& killer = scene.CreateObject("killer");
    auto& k = killer.AddComponent<Probe>();
    v.Invoke(0.1f, [&] { log.push_back("victim before"); });
    k.Invoke(0.1f, [&] {
        log.push_back("killer");
        world.Destroy(victim);
    });
    v.Invoke(0.1f, [&] { log.push_back("victim after"); });
    world.Tick(0.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"victim before", "killer"}));

    GameObject& doomed = scene.CreateObject("doomed");
    GameObject& child = scene.CreateObject("child", &doomed.transform());
    auto& c = child.AddComponent<Probe>();
    GameObject& mover = scene.CreateObject("mover");
    auto& m = mover.AddComponent<Probe>();
    GameObject& watcher = scene.CreateObject("watcher");
    auto& w = watcher.AddComponent<Probe>();
    c.Invoke(10.f, [] {});
    m.InvokeRepeating(10.f, 10.f, [] {});
    world.Tick(0.1f);
    bool childInvoking = true, moverInvoking = true, watcherSawThem = false;
    w.onUpdate = [&](Probe&) {
        if (watcherSawThem) return;
        watcherSawThem = c.IsInvoking() && m.IsInvoking();
        world.Destroy(doomed);
        mover.transform().SetParent(&doomed.transform());
        // Still counted until the pass has looked at them.
        watcherSawThem = watcherSawThem && c.IsInvoking() && m.IsInvoking();
    };
    w.Invoke(0.f, [&] {
        childInvoking = c.IsInvoking();
        moverInvoking = m.IsInvoking();
    });
    world.Tick(0.1f);
    EXPECT_TRUE(watcherSawThem);
    EXPECT_FALSE(childInvoking);
    EXPECT_FALSE(moverInvoking);
}

namespace {

// Writes down the scene's roots as it sees them when its object goes.
class RootsWitness : public Component {
public:
    std::vector<std::string>* seen = nullptr;
    void OnDestroy() override {
        std::string names;
        for (const auto& root : scene().RootObjects()) names += root->name() + " ";
        if (scene().Find(gameObject().name()) != &gameObject()) names += "(lost itself)";
        seen->push_back(names);
    }
};

std::string RootNames(const Scene& scene) {
    std::string names;
    for (const auto& root : scene.RootObjects()) names += root->name() + " ";
    return names;
}

TEST_F(WorldTest, RootsThatGoLeaveTheRestInOrderAndEachDeathSeesTheOnesBeforeGone) {
    std::vector<std::string>& seen = journal;  // the world's own teardown still reports
    std::vector<GameObject*> roots;
    for (int i = 0; i < 8; ++i) {
        GameObject& o = scene.CreateObject("r" + std::to_string(i));
        o.AddComponent<RootsWitness>().seen = &seen;
        roots.push_back(&o);
    }
    world.Tick(0.1f);
    for (int i : {1, 4, 7, 0}) world.Destroy(*roots[static_cast<std::size_t>(i)]);
    world.Tick(0.1f);
    const std::vector<std::string> expected = {"r0 r1 r2 r3 r4 r5 r6 r7 ", "r0 r2 r3 r4 r5 r6 r7 ",
                                               "r0 r2 r3 r5 r6 r7 ", "r0 r2 r3 r5 r6 "};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(RootNames(scene), "r2 r3 r5 r6 ");
    EXPECT_EQ(scene.Find("r6"), roots[6]);

    // Under another root and back: it comes back last; then more than half of the roots go in one tick.
    roots[5]->transform().SetParent(&roots[2]->transform());
    EXPECT_EQ(RootNames(scene), "r2 r3 r6 ");
    roots[5]->transform().SetParent(nullptr);
    EXPECT_EQ(RootNames(scene), "r2 r3 r6 r5 ");
    for (int i : {2, 6, 3}) world.Destroy(*roots[static_cast<std::size_t>(i)]);
    scene.CreateObject("late");
    world.Tick(0.1f);
    EXPECT_EQ(RootNames(scene), "r5 late ");
    EXPECT_EQ(seen.back(), "r3 r5 late ");
}

TEST_F(WorldTest, AComponentMadeWhereOneDiedStartsWithNothingOfTheDeadOnes) {
    // What the world files for a component is kept beside it by its life slot, and a slot is
    // reused by the next object made: the new owner must find no subscriptions, calls or places.
    Subject<int> signal;
    int heardByDead = 0, heardByNew = 0, deadCalls = 0;
    GameObject& o = scene.CreateObject("o");
    Probe& other = o.AddComponent<Probe>();
    Probe& dead = o.AddComponent<Probe>();
    signal.Subscribe([&](int) { ++heardByDead; }).AddTo(dead);
    dead.InvokeRepeating(0.1f, 0.1f, [&] { ++deadCalls; });
    world.Tick(0.1f);
    const std::uint32_t slot = dead.Life().slot;
    world.Destroy(dead);
    world.Tick(0.1f);
    signal.OnNext(1);
    EXPECT_EQ(heardByDead, 0);

    Probe& fresh = o.AddComponent<Probe>();
    ASSERT_EQ(fresh.Life().slot, slot);
    EXPECT_FALSE(fresh.IsInvoking());
    EXPECT_EQ(fresh.Disposables().Count(), 0u);
    EXPECT_FALSE(fresh.Disposables().IsDisposed());
    signal.Subscribe([&](int) { ++heardByNew; }).AddTo(fresh);
    const int callsBefore = deadCalls;
    world.Tick(0.5f);
    signal.OnNext(2);
    EXPECT_EQ(heardByNew, 1);
    EXPECT_EQ(deadCalls, callsBefore);
    EXPECT_EQ(fresh.updates, 1);
    // Switching the new one off leaves its neighbour in the hook lists running.
    fresh.SetEnabled(false);
    world.Tick(0.1f);
    EXPECT_EQ(fresh.updates, 1);
    EXPECT_EQ(other.updates, 4);
}

TEST_F(WorldTest, UpdatesKeepTheirOrderAsComponentsGoOffAndOnAndGapsClose) {
    // Gaps opened late in the list and then early, one opened while another waits to close, and a
    // component switched off again after the gaps closed: each must take only itself out.
    std::string order;
    std::vector<Probe*> p;
    for (char tag = 'a'; tag <= 'f'; ++tag) {
        Probe& probe = scene.CreateObject(std::string(1, tag)).AddComponent<Probe>();
        probe.onUpdate = [&order, tag](Probe&) { order += tag; };
        p.push_back(&probe);
    }
    auto tick = [&] {
        order.clear();
        world.Tick(0.1f);
        return order;
    };
    EXPECT_EQ(tick(), "abcdef");
    p[4]->SetEnabled(false);
    p[1]->SetEnabled(false);
    EXPECT_EQ(tick(), "acdf");
    p[4]->SetEnabled(true);
    p[2]->SetEnabled(false);
    EXPECT_EQ(tick(), "adfe");
    p[5]->SetEnabled(false);
    p[1]->SetEnabled(true);
    world.Destroy(p[0]->gameObject());
    EXPECT_EQ(tick(), "adeb");  // a goes at the end of the tick
    p[3]->SetEnabled(false);
    EXPECT_EQ(tick(), "eb");
    p[2]->SetEnabled(true);
    p[5]->SetEnabled(true);
    EXPECT_EQ(tick(), "ebcf");
}

}  // namespace
