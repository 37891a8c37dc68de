/*
 * Runs the asset layer end to end against a real World: JSON scenes and templates are written into
 * a scratch folder, loaded or instantiated, and the objects, fields and error texts that come out
 * are compared with what was authored. The fixture points Assets at that folder and fills the
 * record and enumeration tables the small test components depend on. A scene load is only
 * requested by LoadSceneAsync, so the tests tick the world once before reading its result, while
 * Instantiate hands back its copy or null at once. Later tests compare a template's first copy
 * with the following ones, which can be made from a plan kept on the asset.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Assets.h"
#include "engine/assets/Json.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "support/ScratchDir.h"

using namespace Engine;

namespace {

// Record that a component field points at and JSON refers to by name.
struct Stone {
    std::string name;
};

// The registered lookup returns this object's address, so the tests compare pointers and not just
// names.
const Stone kGranite{"Granite"};

// The values leave a gap on purpose of the checks below: 3 lies between the lowest and highest but
// has no name, so a range check would not be enough to refuse it.
enum class Grain { Fine = 0, Coarse = 1, Huge = 7 };

// A component with one field of each authored kind.
class Sample : public Component {
public:
    int count = 1;
    float speed = 2.f;
    std::string label;
    Vector3 offset;
    // Authored as an object path. A "." stands for the root of the template it is written in, not
    // for the object that carries the component.
    Ref<Transform> target;
    // Also authored as an object path, but resolved to the Sample on that object.
    Ref<Sample> buddy;
    // Points into the record table's data and owns nothing; null until a name is resolved.
    const Stone* stone = nullptr;
    PrefabRef spawn;
    std::vector<int> steps;
    Grain grain = Grain::Fine;

    // The names given here are the JSON keys. A key that is not offered to the visitor is refused
    // as an unknown field.
    void VisitFields(FieldVisitor& v) override {
        v("count", count)("speed", speed)("label", label)("offset", offset)("target", target)("buddy", buddy);
        v("stone", stone)("spawn", spawn)("steps", steps)("grain", grain);
    }
};

// More authored fields than the reader tracks without a list of its own.
class Wide : public Component {
public:
    // The keys run from f0 to f39, which makes f40 the first unknown one.
    static constexpr int kFields = 40;
    int values[kFields] = {};
    void VisitFields(FieldVisitor& v) override {
        // Built on the first visit and kept for the rest of the run, so the name strings stay
        // valid after a visit ends.
        static const std::vector<std::string> names = [] {
            std::vector<std::string> out;
            for (int i = 0; i < kFields; ++i) out.push_back("f" + std::to_string(i));
            return out;
        }();
        for (int i = 0; i < kFields; ++i) v(names[static_cast<std::size_t>(i)], values[i]);
    }
};

// Visits one field only while a switch is on, as a component whose fields changed since a template's
// first copy was built would.
bool shiftyExtra = true;
class Shifty : public Component {
public:
    int count = 0;
    int extra = 0;
    // With the switch off the visitor never hears of "extra", so a template that sets it fails
    // with an unknown field error although the same file loaded before.
    void VisitFields(FieldVisitor& v) override {
        v("count", count);
        if (shiftyExtra) v("extra", extra);
    }
};

}  // namespace

// Makes the class name usable as "type" in the JSON; a name without a registration is reported as
// an unknown component type.
BLOCKSTEAD_COMPONENT(Sample)
BLOCKSTEAD_COMPONENT(Wide)
BLOCKSTEAD_COMPONENT(Shifty)

namespace {

// Members are built in declaration order and destroyed in reverse: the path comes from the scratch
// folder, and the module reference needs the world to exist first.
class AssetsTest : public ::testing::Test {
protected:
    ScratchDir scratch{"blockstead-assets"};
    std::filesystem::path dir = scratch.path();
    World world;
    Assets& assets = world.Module<Assets>();

    // Runs before each test, ahead of any load. The folders have to exist by then because writing
    // a file does not create its parents.
    void SetUp() override {
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "prefabs");
        assets.SetRoot(dir);
        assets.UseAsSceneSource();
        // The first function turns an authored name into a record and gives null for an unknown
        // one, which surfaces as an error such as: unknown stone "Marble". The second goes back
        // from record to name.
        RecordRegistry::Register<Stone>(
            "stone", [](std::string_view n) { return n == "Granite" ? &kGranite : nullptr; },
            [](const Stone& s) { return s.name; });
        EnumRegistry::Register(typeid(Grain), EnumInfo{{{0, "Fine"}, {1, "Coarse"}, {7, "Huge"}}});
    }
    // The record table is reached through static calls and outlives the fixture, so it is taken
    // out here and registered afresh by the next SetUp. The world member still exists while this
    // runs.
    void TearDown() override {
        RecordRegistry::Unregister(typeid(Stone));
        std::filesystem::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next call reads it. An existing file is replaced.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
};

// Totem A lists a Sample of its own, which is merged into the template's: count becomes 7, while
// the label it leaves out stays "base".
TEST_F(AssetsTest, SceneWithTemplatesResolvesNamesPathsAndRecords) {
    Write("prefabs/Totem.json", R"({"name": "Totem", "components": [{"type": "Sample", "buddy": "Top", "label": "base"}],
        "children": [{"name": "Top", "components": [{"type": "Sample", "target": "."}]}]})");
    Write("scenes/level.json", R"({"objects": [
        {"name": "Marker", "position": [1, 2, 3]},
        {"prefab": "Totem", "name": "Totem A", "components": [{"type": "Sample", "count": 7, "target": "Marker",
            "stone": "Granite", "spawn": "Totem", "steps": [3, 1, 2]}]},
        {"prefab": "Totem", "name": "Totem B", "active": false}
    ]})");
    world.LoadSceneAsync("level");
    // The load finishes during this tick; the scene is looked up only afterwards.
    world.Tick(0.02f);
    Scene* scene = world.GetSceneByName("level");
    ASSERT_NE(scene, nullptr);
    GameObject* a = scene->Find("Totem A");
    ASSERT_NE(a, nullptr);
    auto* sa = a->GetComponent<Sample>();
    EXPECT_EQ(sa->count, 7);
    EXPECT_EQ(sa->label, "base");
    EXPECT_EQ(sa->target.Get(), &scene->Find("Marker")->transform());
    EXPECT_EQ(sa->stone, &kGranite);
    EXPECT_EQ(sa->spawn.name, "Totem");
    EXPECT_EQ(sa->steps, (std::vector<int>{3, 1, 2}));
    // Each copy's internal references point into that copy.
    GameObject* b = scene->Find("Totem B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(sa->buddy->gameObject().parent(), a);
    EXPECT_EQ(b->GetComponent<Sample>()->buddy->gameObject().parent(), b);
    // The "." is written on Top, yet it resolves to the copy's root because paths in a template
    // start from that root.
    EXPECT_EQ(b->Find("Top")->GetComponent<Sample>()->target.Get(), &b->transform());
    EXPECT_FALSE(b->activeSelf());

    // The reference read from the scene file can be instantiated directly, without another lookup
    // by name.
    GameObject* copy = Instantiate(world, sa->spawn, Vector3{5, 0, 0}, Quaternion::identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Sample>()->buddy->gameObject().parent(), copy);
    EXPECT_NEAR(copy->transform().position().x, 5, 1e-5);
}

// The active scene is deliberately a different one from the factory's, so a copy that followed the
// active scene would fail the check.
TEST_F(AssetsTest, TemplateFactoryMakesLiveCopiesInItsScene) {
    Write("prefabs/Totem.json", R"({"name": "Totem", "components": [{"type": "Sample", "buddy": "Top"}],
        "children": [{"name": "Top", "components": [{"type": "Sample"}]}]})");
    Scene& level = world.CreateScene("level");
    Scene& other = world.CreateScene("other");
    world.SetActiveScene(other);
    Container container;
    auto& factory = BindTemplateFactory<Sample>(container, level, assets.PrefabByName("Totem"));
    Sample* made = factory.Create();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&made->scene(), &level);
    EXPECT_EQ(made->buddy->gameObject().parent(), &made->gameObject());
    // The copy is active and enabled straight after Create, but its start is checked only after a
    // tick.
    EXPECT_TRUE(made->isActiveAndEnabled());
    world.Tick(0.02f);
    EXPECT_TRUE(made->IsStarted());
}

TEST_F(AssetsTest, LoadErrorsNameTheFileAndThePathAndLoadNothing) {
    struct Case {
        const char* scene;
        const char* expected;
    };
    // Each expected text is a part of the message, not the whole. A full place reads as file, $
    // for the document root, then keys and indexes, with the component type in brackets once a
    // field inside it is meant; "enabled" belongs to the entry itself and shows no type. The large
    // grain value is 2^40 + 1, which cut to 32 bits would be 1 and pass as Coarse.
    const Case cases[] = {
        {R"({"objects": [{"name": "X", "components": [{"type": "Sample", "spede": 1}]}]})",
         "scenes/broken.json:$.objects[0].components[0](Sample).spede: unknown field"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})", "unknown component type \"Nope\""},
        {R"({"objects": [{"components": [{"type": "Sample", "target": "Missing/Thing"}]}]})",
         "no object at \"Missing/Thing\""},
        {R"({"objects": [{"components": [{"type": "Sample", "stone": "Marble"}]}]})", "unknown stone \"Marble\""},
        {R"({"objects": [{"components": [{"type": "Sample", "count": 2.5}]}]})", "expected a 32-bit integer"},
        {R"({"objects": [{"prefab": "../../etc/passwd"}]})", "refused template name"},
        {R"({"objects": [ {"name": )", "malformed JSON"},
        // An enumeration takes its names or its values, nothing in between and nothing truncated.
        {R"({"objects": [{"components": [{"type": "Sample", "grain": 3}]}]})", "grain: unknown value 3"},
        {R"({"objects": [{"components": [{"type": "Sample", "grain": 1099511627777}]}]})",
         "grain: unknown value 1099511627777"},
        {R"({"objects": [{"components": [{"type": "Sample", "grain": "Smooth"}]}]})", "unknown value \"Smooth\""},
        // The place named in an error is put together only when there is one: a list element, a
        // struct member and a second component still read as the full path.
        {R"({"objects": [{"components": [{"type": "Sample", "steps": [1, "two"]}]}]})",
         "scenes/broken.json:$.objects[0].components[0](Sample).steps[1]: expected a 32-bit integer"},
        {R"({"objects": [{"components": [{"type": "Sample"}, {"type": "MeshRenderer", "material": {"colour": 1}}]}]})",
         "scenes/broken.json:$.objects[0].components[1](MeshRenderer).material.colour: unknown field"},
        {R"({"objects": [{"children": [{"components": [{"type": "Sample", "enabled": 1}]}]}]})",
         "scenes/broken.json:$.objects[0].children[0].components[0].enabled: expected a boolean"},
    };
    for (const auto& c : cases) {
        // The same file is rewritten on each pass, so a load that reused the earlier text would
        // report the wrong error.
        Write("scenes/broken.json", c.scene);
        LogCapture log;
        auto load = world.LoadSceneAsync("broken");
        world.Tick(0.02f);
        EXPECT_TRUE(load->failed) << c.scene;
        EXPECT_NE(load->error.find(c.expected), std::string::npos) << load->error;
        // A failed load must not leave a partly built scene behind.
        EXPECT_EQ(world.sceneCount(), 0) << c.scene;
        EXPECT_TRUE(log.Contains("failed to load"));
    }
}

TEST_F(AssetsTest, EveryFieldOfAWideComponentIsReadAndOnlyTheUnknownOneRefused) {
    std::string fields;
    // Keys are written backwards, from f39 to f0, so reading cannot rely on visiting order. Values
    // are i + 1, from 1 to 40, so none equals the default 0 and a skipped field shows up. Each
    // pair begins with a comma because it follows "type".
    for (int i = Wide::kFields - 1; i >= 0; --i) fields += ", \"f" + std::to_string(i) + "\": " + std::to_string(i + 1);
    Write("scenes/wide.json", R"({"objects": [{"name": "W", "components": [{"type": "Wide")" + fields + "}]}]}");
    world.LoadSceneAsync("wide");
    world.Tick(0.02f);
    ASSERT_NE(world.GetSceneByName("wide"), nullptr);
    const Wide* wide = world.GetSceneByName("wide")->Find("W")->GetComponent<Wide>();
    for (int i = 0; i < Wide::kFields; ++i) EXPECT_EQ(wide->values[i], i + 1);

    // Same forty fields plus f40: the error has to name that one and none of the known ones.
    Write("scenes/wider.json",
          R"({"objects": [{"name": "W", "components": [{"type": "Wide")" + fields + R"(, "f40": 1}]}]})");
    LogCapture log;
    auto load = world.LoadSceneAsync("wider");
    world.Tick(0.02f);
    EXPECT_TRUE(load->failed);
    EXPECT_NE(load->error.find("components[0](Wide).f40: unknown field"), std::string::npos) << load->error;
}

// A number is matched against the registered values and a string against the names, so 7 gives
// Huge and "Coarse" gives the value 1.
TEST_F(AssetsTest, EnumerationFieldsTakeTheirNamesAndValues) {
    Write("scenes/grains.json", R"({"objects": [{"name": "A", "components": [{"type": "Sample", "grain": 7}]},
        {"name": "B", "components": [{"type": "Sample", "grain": "Coarse"}]}]})");
    world.LoadSceneAsync("grains");
    world.Tick(0.02f);
    Scene* scene = world.GetSceneByName("grains");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->Find("A")->GetComponent<Sample>()->grain, Grain::Huge);
    EXPECT_EQ(scene->Find("B")->GetComponent<Sample>()->grain, Grain::Coarse);
}

TEST_F(AssetsTest, TemplatesCopyingEachOtherStopAtTheObjectCapWithTheSceneNamed) {
    // Each link holds two copies of the next: 2^30 objects if nothing stops it.
    for (int i = 0; i < 30; ++i)
        Write("prefabs/Chain" + std::to_string(i) + ".json",
              "{\"name\": \"C\", \"children\": [{\"prefab\": \"Chain" + std::to_string(i + 1) +
                  "\"}, {\"prefab\": \"Chain" + std::to_string(i + 1) + "\"}]}");
    // Ends the chain with a plain object, so the templates are not circular and only the object
    // count can stop the load. A full tree down to Chain16 has 131071 objects, and down to Chain17
    // it has 262143, already over the cap.
    Write("prefabs/Chain30.json", R"({"name": "End"})");
    Write("scenes/chain.json", R"({"objects": [{"prefab": "Chain0"}]})");
    LogCapture log;
    auto load = world.LoadSceneAsync("chain");
    world.Tick(0.02f);
    EXPECT_TRUE(load->failed);
    // Searching backwards from position 0 can match only at the start, so this demands that the
    // message begins with the scene file and not with one of the templates.
    EXPECT_EQ(load->error.rfind("scenes/chain.json: ", 0), 0u) << load->error;
    EXPECT_NE(load->error.find("builds more than 200000 objects"), std::string::npos) << load->error;
    EXPECT_EQ(world.sceneCount(), 0);
}

TEST_F(AssetsTest, AFolderWhereAFileShouldBeSaysSo) {
    // Creates a directory under the name of the file that is then asked for.
    std::filesystem::create_directories(dir / "config" / "inventory.json");
    std::string text, error;
    EXPECT_FALSE(assets.ReadText("config/inventory.json", text, error));
    EXPECT_NE(error.find("inventory.json is a folder, not a file"), std::string::npos) << error;
}

// The first child is sound and the fault sits in the second, so the whole copy has to be taken
// back, including the parts without errors.
TEST_F(AssetsTest, AFailedCopyLeavesNothingInTheScene) {
    Write("prefabs/Broken.json", R"({"name": "Broken", "children": [{"name": "Fine"},
        {"name": "Bad", "components": [{"type": "Sample", "target": "Nowhere"}]}]})");
    Scene& scene = world.CreateScene("s");
    LogCapture log;
    EXPECT_EQ(Instantiate(world, assets.PrefabByName("Broken")), nullptr);
    EXPECT_TRUE(scene.RootObjects().empty());
    EXPECT_TRUE(log.Contains("no object at \"Nowhere\""));
}

TEST_F(AssetsTest, SceneNamesThatAreNotPlainNamesAreRefused) {
    for (const char* name : {"", "..", "../x", "a/b", "a\\b", "/etc/passwd"}) {
        // The name check is tested on its own and again through a load, since the loader has to
        // apply it too.
        EXPECT_FALSE(Assets::IsSafeName(name)) << name;
        auto load = world.LoadSceneAsync(name);
        world.Tick(0.02f);
        EXPECT_TRUE(load->failed) << name;
    }
    // Spaces and digits still count as a plain name.
    EXPECT_TRUE(Assets::IsSafeName("Level 1"));
}

}  // namespace

namespace {

// Template names may contain single slashes, unlike scene names, where "a/b" is refused.
TEST_F(AssetsTest, TemplatesMayLiveInSubfoldersButNeverOutsideTheFolder) {
    std::filesystem::create_directories(dir / "prefabs" / "ui");
    Write("prefabs/ui/Panel.json", R"({"name": "Panel"})");
    world.CreateScene("s");
    GameObject* made = Instantiate(world, assets.PrefabByName("ui/Panel"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "Panel");

    LogCapture log;
    for (const char* name :
         {"ui/", "/ui", "ui//Panel", "../prefabs/ui/Panel", "ui/../ui/Panel", "ui\\Panel", "a/b/c/d/e/Panel"}) {
        // The name is judged as text, not by where it leads: "ui/../ui/Panel" would end at the
        // existing file and is still refused. So are empty parts, backslashes and a name nested
        // five folders deep.
        EXPECT_FALSE(Assets::IsSafePrefabName(name)) << name;
        EXPECT_FALSE(assets.PrefabByName(name)) << name;
    }
}

}  // namespace

namespace {

// Everything a copy is made of, references left out (they are checked by identity).
std::string Dump(const GameObject& o) {
    // Keys keep the order of insertion, so two dumps match only if fields, components and children
    // also come in the same order.
    nlohmann::ordered_json j;
    j["name"] = o.name();
    j["active"] = o.activeSelf();
    j["layer"] = o.layer();
    const Transform& t = o.transform();
    const Quaternion r = t.localRotation();
    // Local values are used, so the pose does not depend on where a parent stands.
    j["pose"] = {t.localPosition().x, t.localPosition().y, t.localPosition().z, r.x, r.y, r.z, r.w,
                 t.localScale().x, t.localScale().y, t.localScale().z};
    for (const auto& c : o.components()) {
        nlohmann::ordered_json cj = WriteFields(*c, false);
        cj["type"] = std::string(c->TypeName());
        cj["enabled"] = c->enabled();
        // Appending to a missing key creates the array, so an object without components has no
        // such key at all.
        j["components"].push_back(cj);
    }
    // The child's text is parsed back so that it nests as an object instead of a quoted string.
    for (const auto& child : o.children()) j["children"].push_back(nlohmann::ordered_json::parse(Dump(*child)));
    return Json::DumpCompact(j);
}

TEST_F(AssetsTest, CopiesNamedInTheStorageOfDestroyedOnesKeepTheirOwnNames) {
    // Names too long for a string's own buffer are made in storage given back by destroyed
    // objects: no copy may end up with another's text, or share storage with a live one.
    Write("prefabs/Long.json", R"({"name": "Pickup of a long name", "children": [{"name": "A child named at length"}]})");
    world.CreateScene("s");
    const PrefabRef longOne = assets.PrefabByName("Long");
    std::vector<GameObject*> copies;
    for (int i = 0; i < 4; ++i) copies.push_back(Instantiate(world, longOne));
    for (GameObject* c : copies) ASSERT_NE(c, nullptr);
    // A live copy takes a new long name before its neighbours are destroyed, and must still have
    // it after new objects are made.
    copies[1]->SetName("Renamed, and longer than the template's own name");
    world.Destroy(*copies[0]);
    world.Destroy(*copies[2]);
    // The tick stands between destroying the two copies and making new objects, so that their
    // storage can be taken up again below.
    world.Tick(0.016f);
    GameObject* shorter = &world.activeScene()->CreateObject("a short one");
    GameObject* late = Instantiate(world, longOne);
    GameObject* later = Instantiate(world, longOne);
    ASSERT_TRUE(late && later);
    // Shortened only after the other copy exists: if the two shared storage, the other's name
    // would change as well.
    late->SetName("x");
    EXPECT_EQ(copies[1]->name(), "Renamed, and longer than the template's own name");
    EXPECT_EQ(copies[1]->Find("A child named at length")->name(), "A child named at length");
    EXPECT_EQ(copies[3]->name(), "Pickup of a long name");
    EXPECT_EQ(later->name(), "Pickup of a long name");
    // A root object's path is just its name, so this also shows the path is made from the right
    // text.
    EXPECT_EQ(later->Path(), "Pickup of a long name");
    ASSERT_NE(later->Find("A child named at length"), nullptr);
    EXPECT_EQ(late->name(), "x");
    EXPECT_EQ(shorter->name(), "a short one");
}

TEST_F(AssetsTest, LaterCopiesOfATemplateMatchItsFirstOneInEveryMember) {
    Write("prefabs/Part.json", R"({"name": "Part", "layer": 3, "components": [{"type": "Sample", "target": "."}]})");
    Write("prefabs/Totem.json", R"({"name": "Totem", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
        "components": [
            {"type": "Sample", "count": 3, "speed": 1.5, "label": "a label longer than a short string",
             "offset": [1, 2, 3], "buddy": "Top", "target": "Top/Part", "stone": "Granite", "spawn": "Part",
             "steps": [3, 1, 2], "grain": "Coarse"},
            {"type": "MeshRenderer", "enabled": false, "material": {"color": "#ff8000", "tiling": [2, 3]}}],
        "children": [{"name": "Top", "active": false, "scale": [1, 2, 3], "components": [{"type": "Sample"}],
            "children": [{"prefab": "Part", "name": "Part", "position": [0, 1, 0],
                          "components": [{"type": "Sample", "count": 9, "buddy": null, "spawn": null}]}]}]})");
    world.CreateScene("s");
    const PrefabRef totem = assets.PrefabByName("Totem");
    // The first copy is made by reading the JSON and leaves a plan on the asset, as the next check
    // confirms. It serves as the model for the later ones.
    GameObject* first = Instantiate(world, totem);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(totem.asset->plan(), nullptr);
    for (int i = 0; i < 2; ++i) {
        GameObject* copy = Instantiate(world, totem);
        ASSERT_NE(copy, nullptr);
        // Covers names, poses and plain field values; references differ between copies and are
        // checked one by one below.
        EXPECT_EQ(Dump(*copy), Dump(*first));
        // References inside the template point into their own copy.
        GameObject* top = copy->Find("Top");
        // Top is inactive in the template, and the path still leads through it.
        GameObject* part = copy->Find("Top/Part");
        ASSERT_TRUE(top && part);
        auto* sample = copy->GetComponent<Sample>();
        EXPECT_EQ(sample->buddy.Get(), top->GetComponent<Sample>());
        EXPECT_EQ(sample->target.Get(), &part->transform());
        EXPECT_EQ(sample->stone, &kGranite);
        // Looking up the same template name yields the same asset, so comparing addresses is
        // enough.
        EXPECT_EQ(sample->spawn.asset, assets.PrefabByName("Part").asset);
        // The "." comes from the nested template's own file, so it means that part and not the
        // outer root.
        EXPECT_EQ(part->GetComponent<Sample>()->target.Get(), &part->transform());
        // The outer template overrides this field with null, which must stay null in the copies
        // too.
        EXPECT_EQ(part->GetComponent<Sample>()->buddy.Get(), nullptr);
    }
    EXPECT_NE(totem.asset->plan(), nullptr);
}

TEST_F(AssetsTest, ACopyThePlanCannotRepeatIsTheReadersWithItsErrors) {
    Write("prefabs/Rock.json", R"({"name": "Rock", "components": [{"type": "Sample", "stone": "Granite"}]})");
    Write("prefabs/Odd.json", R"({"name": "Odd", "components": [{"type": "Shifty", "count": 2, "extra": 5}]})");
    Scene& scene = world.CreateScene("s");
    const PrefabRef rock = assets.PrefabByName("Rock");
    const PrefabRef odd = assets.PrefabByName("Odd");
    // These first copies succeed, so the failures below concern templates that have already been
    // built once.
    ASSERT_NE(Instantiate(world, rock), nullptr);
    ASSERT_NE(Instantiate(world, odd), nullptr);
    const std::size_t roots = scene.RootObjects().size();
    {
        // The record table went away since the first copy.
        LogCapture log;
        // With the table gone the name cannot be resolved, so the copy has to fail with the
        // reader's message and not reuse the pointer found earlier. The path starts at
        // $.components because a template file holds a single root object.
        RecordRegistry::Unregister(typeid(Stone));
        EXPECT_EQ(Instantiate(world, rock), nullptr);
        EXPECT_TRUE(log.Contains("prefabs/Rock.json:$.components[0](Sample).stone: no table of "));
        // So did the field the template sets.
        shiftyExtra = false;
        EXPECT_EQ(Instantiate(world, odd), nullptr);
        EXPECT_TRUE(log.Contains("prefabs/Odd.json:$.components[0](Shifty).extra: unknown field"));
        // Neither failed attempt may add a root object to the scene.
        EXPECT_EQ(scene.RootObjects().size(), roots);
    }
    // The switch is global and would otherwise stay off for later tests; the copies below need it
    // and the record table back.
    shiftyExtra = true;
    RecordRegistry::Register<Stone>(
        "stone", [](std::string_view n) { return n == "Granite" ? &kGranite : nullptr; },
        [](const Stone& s) { return s.name; });
    // The failures were not remembered: once the table is back, the same reference gives a working
    // copy.
    GameObject* again = Instantiate(world, rock);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetComponent<Sample>()->stone, &kGranite);
    GameObject* odd2 = Instantiate(world, odd);
    ASSERT_NE(odd2, nullptr);
    EXPECT_EQ(odd2->GetComponent<Shifty>()->extra, 5);
    // A failed first copy keeps no plan, and the next attempt reports the same fault.
    Write("prefabs/Bad.json", R"({"name": "Bad", "components": [{"type": "Sample", "target": "Nowhere"}]})");
    const PrefabRef bad = assets.PrefabByName("Bad");
    // The second pass shows that a failure is reported again in full and not only the first time.
    for (int i = 0; i < 2; ++i) {
        LogCapture log;
        EXPECT_EQ(Instantiate(world, bad), nullptr);
        EXPECT_TRUE(log.Contains("no object at \"Nowhere\""));
    }
    EXPECT_EQ(bad.asset->plan(), nullptr);
}

}  // namespace
