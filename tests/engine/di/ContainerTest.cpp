/*
 * Checks dependency injection through nested containers: lookup order, ownership, start-up hooks,
 * scene and object installers, and factories. Tests that need a loaded scene build dormant objects
 * through the fixture, then call its load helper, which wires the tree, activates it and starts
 * the services in that order. Probe components record what they were given and when, while
 * services append to a shared journal, so timing can be asserted as well as results. Installer
 * callbacks and journal pointers have to be set before the load, because installing reads them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/di/Container.h"
#include "engine/di/Installer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace {

using Engine::Container;
using Engine::GameObject;
using Engine::Scene;
using Engine::Transform;

struct IAlpha {
    virtual ~IAlpha() = default;
    virtual int Alpha() const = 0;
};
struct IBeta {
    virtual ~IBeta() = default;
    virtual int Beta() const = 0;
};

// A plain service with both interfaces, a start-up hook and its own collaborators.
class Service final : public IAlpha, public IBeta, public Engine::IInitializable {
public:
    // The journal is borrowed and must outlive the service, whose destructor writes to it. Null
    // suits only a service that is never initialized: the destructor checks the pointer,
    // Initialize does not.
    Service(std::string name, std::vector<std::string>* journal)
        : name_(std::move(name)), journal_(journal) {}
    ~Service() override {
        if (journal_) journal_->push_back("~" + name_);
    }
    int Alpha() const override { return 1; }
    int Beta() const override { return 2; }
    void Initialize() override { journal_->push_back("init " + name_); }
    // Not an override, since none of the three bases is asked for it; the container calls it on
    // instances it made itself. When the service is bound under IBeta, the lookup can hand back
    // this same object.
    void Inject(Container& c) {
        ++injections;
        beta = c.Resolve<IBeta>();
    }

    int injections = 0;
    IBeta* beta = nullptr;

private:
    std::string name_;
    std::vector<std::string>* journal_;
};

class Marker final : public Engine::Component {
public:
    int id = 0;
};

class Tool final : public Engine::Component {};

// Records what it received and whether that came before its start-up.
class ToolUser final : public Engine::Component {
public:
    // Either pointer stays null if neither the container nor its parents bind the type, which
    // tests use to show that a binding does not leak out of its scope.
    void Inject(Container& c) override {
        tool = c.Resolve<Tool>();
        alpha = c.Resolve<IAlpha>();
        injectedBeforeAwake = !awoke;
        ++injections;
    }
    void Awake() override { awoke = true; }

    Tool* tool = nullptr;
    IAlpha* alpha = nullptr;
    bool awoke = false;
    // Starts false, so a component that was never injected fails the check just like one injected
    // too late.
    bool injectedBeforeAwake = false;
    int injections = 0;
};

class SceneInstaller final : public Engine::MonoInstaller {
public:
    // The count rises even when no callback was set. Callbacks capture test locals by reference,
    // so those locals must still exist when the load runs.
    void InstallBindings(Container& c) override {
        ++runs;
        if (install) install(*this, c);
    }
    std::function<void(SceneInstaller&, Container&)> install;
    int runs = 0;
};

// Stands in for a character's installer: its hand's tool is per character.
class CharacterInstaller final : public Engine::ObjectInstaller {
public:
    // The search starts at the installer's own object and includes inactive ones below it, so a
    // tool on a switched-off hand is found too.
    void InstallBindings(Container& c) override {
        ++runs;
        c.BindFromChildren<Tool>(gameObject());
    }
    int runs = 0;
};

class ContainerTest : public ::testing::Test {
protected:
    // Before the world: services of its scenes write here as they go.
    std::vector<std::string> journal;
    Engine::World world;
    Scene& scene = world.CreateScene("s");
    Engine::LogCapture log;

    // Objects stay dormant until Load activates their root. That leaves time to add components and
    // set callbacks, and lets Inject come before Awake. Without a parent the object becomes a
    // scene root.
    GameObject& Object(const std::string& name, GameObject* parent = nullptr) {
        return scene.CreateDormantObject(name, parent ? &parent->transform() : nullptr);
    }
    // What a scene load does: wire, make live, start the services.
    void Load() {
        // The order matters: wiring first, while everything is dormant, so that Awake already sees
        // its dependencies; activation next; service hooks last. The scene's container is used
        // only after this call has set it up.
        Engine::InstallSceneContext(scene, world.ProjectContainer());
        for (const auto& root : scene.RootObjects()) world.Activate(*root);
        scene.container()->Initialize();
    }
};

TEST_F(ContainerTest, ResolvesHereFirstThenThroughParents) {
    Marker outer, inner, innerShadow;
    Container root;
    Container child(&root);
    root.BindInstance(outer);
    child.BindInstance(inner);
    child.BindInstance(innerShadow);

    EXPECT_EQ(child.Resolve<Marker>(), &inner);
    EXPECT_EQ(root.Resolve<Marker>(), &outer);
    // The child's own bindings come first, in binding order, then the parent's. The single lookups
    // above follow the same order: inner hides both innerShadow and outer.
    EXPECT_EQ(child.ResolveAll<Marker>(), (std::vector<Marker*>{&inner, &innerShadow, &outer}));

    Service service("s", nullptr);
    // Bound under IBeta alone, so the IAlpha lookups below find nothing although the object
    // implements that interface too.
    root.BindInstance<IBeta>(service);
    EXPECT_EQ(child.Resolve<IBeta>(), &service);
    EXPECT_EQ(child.Resolve<IAlpha>(), nullptr);
    EXPECT_TRUE(child.ResolveAll<IAlpha>().empty());
}

TEST_F(ContainerTest, ChildOutlivingItsParentStopsSeeingIt) {
    Marker m;
    // Held by pointer so that the parent can be destroyed while the child is still in use. The
    // child must then drop its link rather than follow a dangling one.
    auto parent = std::make_unique<Container>();
    Container child(parent.get());
    parent->BindInstance(m);
    ASSERT_EQ(child.Resolve<Marker>(), &m);
    parent.reset();
    EXPECT_EQ(child.parent(), nullptr);
    EXPECT_EQ(child.Resolve<Marker>(), nullptr);
}

TEST_F(ContainerTest, ByInterfacesOffersOneOwnedInstanceUnderEachInterface) {
    {
        // The inner block ends the container's life before the final check, so the destructor's
        // journal entry can be observed.
        Container c;
        Service& made = c.BindInterfacesTo<Service, IAlpha, IBeta>("a", &journal);
        EXPECT_EQ(c.Resolve<IAlpha>(), static_cast<IAlpha*>(&made));
        EXPECT_EQ(c.Resolve<IBeta>(), static_cast<IBeta*>(&made));
        // IInitializable was not listed in the binding but is offered all the same, and just once,
        // as the size check below shows.
        EXPECT_EQ(c.Resolve<Engine::IInitializable>(), static_cast<Engine::IInitializable*>(&made));
        EXPECT_EQ(c.Resolve<Service>(), nullptr) << "offered under its interfaces only";
        EXPECT_EQ(c.ResolveAll<Engine::IInitializable>().size(), 1u);

        c.InjectInstances();
        // The second call must leave an already injected instance alone, hence one injection in
        // total. The empty journal shows that injecting does not run the start-up hook.
        c.InjectInstances();
        EXPECT_EQ(made.injections, 1);
        EXPECT_EQ(made.beta, static_cast<IBeta*>(&made));
        EXPECT_TRUE(journal.empty());
    }
    EXPECT_EQ(journal, std::vector<std::string>{"~a"}) << "the container owns what it made";
}

TEST_F(ContainerTest, InitializeRunsOnceInBindingOrder) {
    Container parent;
    parent.BindInterfacesTo<Service, IAlpha>("parent", &journal);
    Container c(&parent);
    c.BindInterfacesTo<Service, IBeta>("first", &journal);
    c.BindInterfacesTo<Service, IAlpha>("second", &journal);
    // Naming IInitializable explicitly must not register the hook twice: the journal still holds a
    // single "init third".
    c.BindInterfacesTo<Service, IBeta, Engine::IInitializable>("third", &journal);

    c.Initialize();
    // Repeating the call adds nothing. The parent's service is also absent from the journal, since
    // a child does not start its parent's hooks.
    c.Initialize();
    EXPECT_EQ(journal, (std::vector<std::string>{"init first", "init second", "init third"}))
        << "only this container's own hooks, each once";
    EXPECT_TRUE(c.IsInitialized());
}

TEST_F(ContainerTest, ObjectInactiveAtLoadIsStillFoundAndOffered) {
    GameObject& screens = Object("Screens");
    GameObject& menu = Object("Menu", &screens);
    Marker& marker = menu.AddComponent<Marker>();
    // Switching off the parent makes the menu inactive in the hierarchy without touching its own
    // flag, so both searches have to look past inactive ancestors.
    screens.SetActive(false);
    auto& installer = Object("Installer").AddComponent<SceneInstaller>();
    Marker* found = nullptr;
    Marker* foundBelow = nullptr;
    installer.install = [&](SceneInstaller&, Container& c) {
        found = c.BindFromScene<Marker>(scene);
        foundBelow = c.BindFromChildren<Marker>(screens);
    };
    Load();

    EXPECT_EQ(found, &marker);
    EXPECT_EQ(foundBelow, &marker);
    EXPECT_EQ(scene.container()->Resolve<Marker>(), &marker);
    EXPECT_FALSE(menu.activeInHierarchy());
}

TEST_F(ContainerTest, AllFoundKeepsTreeOrderAndDropsDestroyedOnes) {
    GameObject& a = Object("A");
    GameObject& a1 = Object("A1", &a);
    GameObject& b = Object("B");
    a1.SetActive(false);
    Marker& first = a.AddComponent<Marker>();
    Marker& second = a1.AddComponent<Marker>();
    // Created after B on purpose. Creation order would give A, A1, B, A2, while the expected
    // result is depth-first: A, A1, A2, B.
    Marker& third = Object("A2", &a).AddComponent<Marker>();
    Marker& fourth = b.AddComponent<Marker>();
    auto& installer = b.AddComponent<SceneInstaller>();
    installer.install = [&](SceneInstaller&, Container& c) { c.BindAllFromScene<Marker>(scene); };
    Load();

    Container& c = *scene.container();
    EXPECT_EQ(c.ResolveAll<Marker>(), (std::vector<Marker*>{&first, &second, &third, &fourth}));
    EXPECT_EQ(c.Resolve<Marker>(), &first);

    world.Destroy(a);
    // The tick lets the destruction take effect. A takes A1 and A2 with it, so three of the four
    // bindings drop out and the single lookup moves on from first to fourth.
    world.Tick(0.02f);
    EXPECT_EQ(c.ResolveAll<Marker>(), std::vector<Marker*>{&fourth});
    EXPECT_EQ(c.Resolve<Marker>(), &fourth);
}

TEST_F(ContainerTest, BindingThatFindsNothingBindsNothingAndWarns) {
    GameObject& o = Object("Lonely");
    Container c;
    EXPECT_EQ(c.BindFromScene<Tool>(scene), nullptr);
    EXPECT_TRUE(c.BindAllFromScene<Tool>(scene).empty());
    EXPECT_EQ(c.BindFromSameObject<Tool>(o), nullptr);
    EXPECT_EQ(c.BindFromChildren<Tool>(o), nullptr);
    EXPECT_TRUE(c.BindAllFromChildren<Tool>(o).empty());
    EXPECT_EQ(c.Resolve<Tool>(), nullptr);
    // One warning for each of the five failed bindings; the plain Resolve above adds none, so a
    // missing binding is silent at lookup.
    ASSERT_EQ(log.Warnings().size(), 5u);
    for (const std::string& line : log.Warnings()) EXPECT_NE(line.find("Tool"), std::string::npos) << line;
    // Index 2 is the BindFromSameObject call, the first of the five that was given an object and
    // can therefore name it.
    EXPECT_NE(log.Warnings()[2].find("Lonely"), std::string::npos);
}

TEST_F(ContainerTest, SameObjectAndChildrenBindingsLookOnlyThere) {
    GameObject& holder = Object("Holder");
    GameObject& below = Object("Below", &holder);
    Object("Elsewhere").AddComponent<Marker>();
    Marker& deep = below.AddComponent<Marker>();
    Container c;
    EXPECT_EQ(c.BindFromSameObject<Marker>(holder), nullptr);
    EXPECT_EQ(c.BindFromChildren<Marker>(holder), &deep);
    EXPECT_EQ(c.BindAllFromChildren<Marker>(holder), std::vector<Marker*>{&deep});
    // The two successful bindings each add an entry for the same component, and entries are not
    // merged, so it appears twice.
    EXPECT_EQ(c.ResolveAll<Marker>(), (std::vector<Marker*>{&deep, &deep}));
}

// Character/Hand(Tool), Character/Body/User, and a User outside any character.
TEST_F(ContainerTest, ObjectInstallerScopesItsBindingsToItsObject) {
    auto& sceneInstaller = Object("Installer").AddComponent<SceneInstaller>();
    sceneInstaller.install = [&](SceneInstaller&, Container& c) {
        c.BindInterfacesTo<Service, IAlpha>("level", &journal);
    };
    struct Character {
        GameObject* root;
        CharacterInstaller* installer;
        Tool* tool;
        ToolUser* user;
        ToolUser* onRoot;
    };
    auto makeCharacter = [&](const std::string& name) {
        GameObject& root = Object(name);
        // Fields are filled in declaration order. The tool and user start as null because their
        // objects are created just below, under the root that this line already refers to.
        Character ch{&root, &root.AddComponent<CharacterInstaller>(), nullptr, nullptr,
                     &root.AddComponent<ToolUser>()};
        GameObject& hand = Object("Hand", &root);
        hand.SetActive(false);
        ch.tool = &hand.AddComponent<Tool>();
        ch.user = &Object("User", &Object("Body", &root)).AddComponent<ToolUser>();
        return ch;
    };
    Character first = makeCharacter("First");
    Character second = makeCharacter("Second");
    ToolUser& outside = Object("Outside").AddComponent<ToolUser>();
    Load();

    for (const Character* ch : {&first, &second}) {
        EXPECT_EQ(ch->user->tool, ch->tool);
        EXPECT_EQ(ch->onRoot->tool, ch->tool) << "the installer's own object is inside its context";
        ASSERT_NE(ch->installer->context(), nullptr);
        EXPECT_EQ(ch->installer->context()->parent(), scene.container());
        EXPECT_NE(ch->user->alpha, nullptr) << "scene bindings are still visible inside";
        EXPECT_EQ(ch->installer->runs, 1) << "object installers are not run as scene installers";
        EXPECT_EQ(Engine::ContainerFor(*ch->tool->gameObject().parent()), ch->installer->context());
    }
    // Each character's tool is bound in that character's own container, so neither the scene
    // container nor an object outside the characters can see it.
    EXPECT_EQ(outside.tool, nullptr);
    EXPECT_NE(outside.alpha, nullptr);
    EXPECT_EQ(scene.container()->Resolve<Tool>(), nullptr);
    EXPECT_EQ(Engine::ContainerFor(outside.gameObject()), scene.container());
    EXPECT_EQ(sceneInstaller.runs, 1);
    EXPECT_EQ(outside.injections, 1);
    EXPECT_EQ(first.user->injections, 1);
}

// A component wiring a tree of its own while its own tree is being wired: the rest of the outer
// tree is still wired, once, and so is the inner one.
TEST_F(ContainerTest, ATreeWiredFromAnInjectLeavesTheOuterWiringWhole) {
    class Spawner final : public Engine::Component {
    public:
        // The spawned tree lives in another scene, so the outer wiring cannot reach it by itself.
        // Its single injection has to come from the nested call.
        Scene* elsewhere = nullptr;
        ToolUser* made = nullptr;
        void Inject(Container& c) override {
            GameObject& root = elsewhere->CreateDormantObject("Made");
            made = &root.AddComponent<ToolUser>();
            // Larger than what the outer wiring has done so far, so nothing of it may be overwritten.
            for (const char* name : {"Below 1", "Below 2", "Below 3"}) Object(root, name).AddComponent<ToolUser>();
            Engine::InjectTree(root, c);
        }
        static GameObject& Object(GameObject& parent, const char* name) {
            return parent.scene().CreateDormantObject(name, &parent.transform());
        }
    };
    Tool tool;
    world.ProjectContainer().BindInstance(tool);
    GameObject& outer = Object("Outer");
    // Placed ahead of Second and Third, so the nested wiring happens while those two are still
    // waiting for their turn.
    auto& spawner = Object("First", &outer).AddComponent<Spawner>();
    spawner.elsewhere = &world.CreateScene("elsewhere");
    ToolUser& second = Object("Second", &outer).AddComponent<ToolUser>();
    ToolUser& third = Object("Third", &Object("Deep", &outer)).AddComponent<ToolUser>();
    Load();
    for (ToolUser* user : {&second, &third, spawner.made}) {
        EXPECT_EQ(user->injections, 1);
        EXPECT_EQ(user->tool, &tool);
    }
    for (const char* name : {"Below 1", "Below 2", "Below 3"})
        EXPECT_EQ(spawner.made->gameObject().Find(name)->GetComponent<ToolUser>()->injections, 1) << name;
}

TEST_F(ContainerTest, NestedObjectInstallersInstallOutermostFirst) {
    std::vector<std::string> order;
    class Recording final : public Engine::ObjectInstaller {
    public:
        void InstallBindings(Container& c) override {
            order->push_back(gameObject().name());
            // Must be read during installation. Once everything is installed the tool would be
            // visible whatever the order, so only a lookup here proves that the outer installer
            // ran first.
            sawOuterTool = c.Resolve<Tool>() != nullptr;
            c.BindFromSameObject<Marker>(gameObject());
        }
        std::vector<std::string>* order = nullptr;
        bool sawOuterTool = false;
    };
    GameObject& outer = Object("Outer");
    outer.AddComponent<CharacterInstaller>();
    outer.AddComponent<Tool>();
    GameObject& inner = Object("Inner", &outer);
    auto& innerInstaller = inner.AddComponent<Recording>();
    innerInstaller.order = &order;
    Marker& innerMarker = inner.AddComponent<Marker>();
    ToolUser& user = Object("User", &inner).AddComponent<ToolUser>();
    Load();

    EXPECT_TRUE(innerInstaller.sawOuterTool);
    // Only this installer records its name, so one entry means it ran exactly once.
    EXPECT_EQ(order, std::vector<std::string>{"Inner"});
    EXPECT_EQ(user.tool, outer.GetComponent<Tool>());
    EXPECT_EQ(innerInstaller.context()->Resolve<Marker>(), &innerMarker);
    EXPECT_EQ(innerInstaller.context()->parent(), outer.GetComponent<CharacterInstaller>()->context());
}

TEST_F(ContainerTest, TwoObjectInstallersOnOneObjectShareItsContainer) {
    class MarkerInstaller final : public Engine::ObjectInstaller {
    public:
        void InstallBindings(Container& c) override { c.BindFromSameObject<Marker>(gameObject()); }
    };
    GameObject& o = Object("Character");
    auto& tools = o.AddComponent<CharacterInstaller>();
    auto& markers = o.AddComponent<MarkerInstaller>();
    o.AddComponent<Marker>();
    Object("Hand", &o).AddComponent<Tool>();
    Load();

    ASSERT_NE(tools.context(), nullptr);
    EXPECT_EQ(tools.context(), markers.context());
    EXPECT_NE(tools.context()->Resolve<Tool>(), nullptr);
    EXPECT_NE(tools.context()->Resolve<Marker>(), nullptr);

    // The container must survive losing one of its two installers, because the remaining one still
    // points to it and its bindings are still in use.
    world.Destroy(tools);
    world.Tick(0.02f);
    ASSERT_NE(markers.context(), nullptr);
    EXPECT_NE(markers.context()->Resolve<Marker>(), nullptr);
}

TEST_F(ContainerTest, SceneLoadWiresBeforeStartUpAndStartsServicesAfter) {
    Marker config;
    world.ProjectContainer().BindInstance(config);
    ToolUser* user = nullptr;
    SceneInstaller* installer = nullptr;
    Marker* seenConfig = nullptr;
    // Goes through the world's own load path instead of the fixture's helper. The pointers above
    // are filled in here because the objects do not exist until the source runs.
    world.SetSceneSource([&](Scene& s, std::string&) {
        GameObject& inactive = s.CreateObject("Inactive");
        inactive.SetActive(false);
        installer = &inactive.AddComponent<SceneInstaller>();
        installer->install = [&](SceneInstaller&, Container& c) {
            seenConfig = c.Resolve<Marker>();
            c.BindInterfacesTo<Service, IAlpha>("level", &journal);
        };
        user = &s.CreateObject("User").AddComponent<ToolUser>();
        return true;
    });
    world.LoadSceneAsync("level");
    world.Tick(0.02f);

    ASSERT_NE(user, nullptr);
    EXPECT_EQ(installer->runs, 1) << "an installer on an inactive object still runs";
    EXPECT_EQ(seenConfig, &config) << "the first scene's container is a child of the project's";
    EXPECT_NE(user->alpha, nullptr);
    EXPECT_TRUE(user->awoke);
    EXPECT_TRUE(user->injectedBeforeAwake);
    EXPECT_EQ(journal, std::vector<std::string>{"init level"});
}

TEST_F(ContainerTest, FactoryCreatesLiveInjectedCopyWithItsOwnObjectContainer) {
    Container& level = world.ProjectContainer();
    level.BindInterfacesTo<Service, IAlpha>("level", &journal);
    // What the prefab system supplies: a dormant copy of the authored template.
    int built = 0;
    // The requested component sits on a child, not on the returned root, so the factory has to
    // search below the root for it.
    auto& factory = level.BindFactory<ToolUser>([&](Transform* parent) -> GameObject& {
        ++built;
        GameObject& root = scene.CreateDormantObject("Enemy", parent);
        root.AddComponent<CharacterInstaller>();
        Object("Hand", &root).AddComponent<Tool>();
        Object("Body", &root).AddComponent<ToolUser>();
        return root;
    });
    ASSERT_EQ(level.Resolve<Engine::Factory<ToolUser>>(), &factory);

    GameObject& spawnPoint = scene.CreateObject("Spawn");
    ToolUser* first = factory.Create(&spawnPoint.transform());
    // With no parent given the builder receives null and the copy becomes a scene root.
    ToolUser* second = factory.Create();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(built, 2);
    EXPECT_NE(first, second);
    for (ToolUser* user : {first, second}) {
        GameObject& root = *user->gameObject().parent();
        EXPECT_TRUE(root.IsLive());
        EXPECT_TRUE(user->awoke);
        EXPECT_TRUE(user->injectedBeforeAwake);
        EXPECT_EQ(user->alpha, level.Resolve<IAlpha>());
        EXPECT_EQ(user->tool, root.GetComponentInChildren<Tool>(true)) << "its own copy's tool";
        EXPECT_EQ(root.GetComponent<CharacterInstaller>()->context()->parent(), &level);
    }
    EXPECT_EQ(first->gameObject().parent()->parent(), &spawnPoint);
    // The level container was never initialized here, so "init level" would appear only if Create
    // had started its parent container.
    EXPECT_TRUE(journal.empty()) << "a factory starts only the containers it made";

    // Create already brings the copy through Awake; being started comes with a world tick.
    world.Tick(0.02f);
    EXPECT_TRUE(first->IsStarted());
}

TEST_F(ContainerTest, FactoryWhoseTemplateFailsCreatesNothing) {
    Container c;
    // The spelled-out return type is needed because a bare nullptr would make the lambda return
    // nullptr_t instead of an object pointer.
    auto& factory = c.BindFactory<Tool>([](Transform*) -> GameObject* { return nullptr; });
    EXPECT_EQ(factory.Create(), nullptr);
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("Tool"), std::string::npos);
}

TEST_F(ContainerTest, ObjectContainersStartWithTheirScene) {
    class ServiceInstaller final : public Engine::ObjectInstaller {
    public:
        void InstallBindings(Container& c) override {
            c.BindInterfacesTo<Service, IAlpha>(gameObject().name(), journal);
        }
        std::vector<std::string>* journal = nullptr;
    };
    auto& sceneInstaller = Object("Installer").AddComponent<SceneInstaller>();
    sceneInstaller.install = [&](SceneInstaller&, Container& c) {
        c.BindInterfacesTo<Service, IBeta>("scene", &journal);
    };
    Object("Prop").AddComponent<ServiceInstaller>().journal = &journal;
    Load();
    // Load has already started the scene, so this second call must add nothing. The journal shows
    // one entry per service, with the scene's own service ahead of the one in the object's
    // container.
    scene.container()->Initialize();
    EXPECT_EQ(journal, (std::vector<std::string>{"init scene", "init Prop"}));
}

}  // namespace
