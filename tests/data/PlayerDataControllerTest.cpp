/*
 * Checks how money, level counters and the saved inventory travel between PlayerDataController and
 * a preference store kept in memory. Items are saved as positions in the catalogue and turned back
 * into catalogue pointers on reading, so the expected JSON depends on the catalogue's order: wood,
 * rock and iron are 0, 1 and 2. Most tests write through one side, the controller or the raw
 * store, and read through the other, which shows that neither holds a private copy. The wiring
 * tests get the same controller from containers, and the last test compares the record's
 * handwritten JSON with the library's.
 */
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/DataTestCatalogue.h"
#include "data/ConfigsInstaller.h"
#include "data/InventoryData.h"
#include "data/PlayerDataController.h"
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/core/World.h"

namespace {

using Game::Infrastructure::IPlayerDataController;
using Game::Infrastructure::PlayerDataController;

// Member order matters here: data is built from prefs and cat, so both must be declared before it.
// The log capture starts after data is constructed and therefore holds only what the test body
// causes.
class PlayerDataControllerTest : public ::testing::Test {
protected:
    DataTest::Catalogue cat;
    Engine::MemoryPrefs prefs;
    PlayerDataController data{prefs, cat.inventory()};
    Engine::LogCapture log;
    int moneyEvents = 0;
    // The handler captures this and writes moneyEvents, so the counter is declared first and the
    // subscription is disposed in the destructor, before the members go away.
    Engine::Subscription moneySub = data.OnMoneyUpdate().Subscribe([this] { ++moneyEvents; });

    ~PlayerDataControllerTest() override { moneySub.Dispose(); }
};

// Reading must not create keys, because a stored empty record means something different from no
// record. The defaults are made up on each read and left unsaved.
TEST_F(PlayerDataControllerTest, FreshInstallReadsDefaultsAndWritesNothing) {
    EXPECT_EQ(data.Money(), 0);
    EXPECT_EQ(data.Level(), 0);
    EXPECT_EQ(data.RealLevelNumber(), 0);
    EXPECT_FALSE(data.InventoryData().has_value());
    EXPECT_EQ(data.GetInventoryItems(), (IPlayerDataController::ResourceList{cat.wood, cat.wood, cat.wood}));
    EXPECT_TRUE(data.GetInventoryTools().empty());
    EXPECT_TRUE(data.GetInventoryArmors().empty());
    // No value means that nothing was ever saved. A saved empty hand gives a value holding a null
    // pointer instead, so callers have two cases to tell apart.
    EXPECT_FALSE(data.GetCurrentTool().has_value());
    // A first start is normal: it is told, not warned about.
    EXPECT_TRUE(log.Warnings().empty());
    // The whole list is compared, so the three list reads must each log once, in the order they
    // were called above, and the other reads must add no info message.
    EXPECT_EQ(log.Infos(), (std::vector<std::string>{"Items are empty, creating of default collection",
                                                     "Tools are empty, creating of new collection",
                                                     "Armors are empty, creating of new collection"}));
    for (const char* key : {"Money", "Level", "RealLevel", "InventoryData0"})
        EXPECT_FALSE(prefs.HasKey(key)) << key;
}

// A refused change leaves the amount alone and raises no event. For example, 5 - 6 would give -1,
// so the call returns false and the purse stays at 5, while 1 - 1 gives exactly 0 and is accepted.
TEST_F(PlayerDataControllerTest, TryIncrementMoneyNeverGoesBelowZero) {
    struct Case {
        int32_t start, increment;
        bool ok;
        int32_t after;
    };
    // A change of zero succeeds and is announced like any other. Adding 1 to the largest int32
    // also succeeds, but the amount stays at the limit.
    const Case cases[] = {
        {0, -1, false, 0},
        {1, -1, true, 0},
        {5, -6, false, 5},
        {0, 0, true, 0},
        {2, 3, true, 5},
        {std::numeric_limits<int32_t>::max(), 1, true, std::numeric_limits<int32_t>::max()}};
    for (const Case& c : cases) {
        // The start amount goes straight into the store, past the controller, and the counter is
        // then cleared so that only the call under test is counted.
        prefs.SetInt("Money", c.start);
        moneyEvents = 0;
        EXPECT_EQ(data.TryIncrementMoney(c.increment), c.ok) << c.start << " + " << c.increment;
        EXPECT_EQ(data.Money(), c.after) << c.start << " + " << c.increment;
        EXPECT_EQ(moneyEvents, c.ok ? 1 : 0) << c.start << " + " << c.increment;
    }
}

// Unlike TryIncrementMoney, this call has no lower bound: 0 - 4 is stored as -4, and only the
// reading side lifts it to 0. Even adding 0 writes the key.
TEST_F(PlayerDataControllerTest, IncrementMoneyWritesAnySignAndAlwaysAnnounces) {
    data.IncrementMoney(0);
    EXPECT_EQ(moneyEvents, 1);
    EXPECT_TRUE(prefs.HasKey("Money"));
    data.IncrementMoney(-4);
    EXPECT_EQ(prefs.GetInt("Money"), -4);
    // A negative purse is never shown: it reads as none.
    EXPECT_EQ(data.Money(), 0);
    // The sum saturates instead of wrapping round.
    prefs.SetInt("Money", std::numeric_limits<int32_t>::max() - 1);
    // From one below the limit, adding 10 would overflow by 9, so the result stops at the limit.
    // The event count ends at 3 because the direct SetInt above raises none.
    data.IncrementMoney(10);
    EXPECT_EQ(data.Money(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(moneyEvents, 3);
}

// Values changed behind the controller's back must show at once, so it may not cache them. The
// last step lowers Money from 7 to 1 after it has already been read once.
TEST_F(PlayerDataControllerTest, EveryReadGoesToTheStore) {
    prefs.SetInt("Money", 7);
    prefs.SetInt("Level", 2);
    prefs.SetInt("RealLevel", 9);
    EXPECT_EQ(data.Money(), 7);
    EXPECT_EQ(data.Level(), 2);
    EXPECT_EQ(data.RealLevelNumber(), 9);
    data.IncrementRealLevelNumber();
    data.NextLevel();
    EXPECT_EQ(prefs.GetInt("RealLevel"), 10);
    EXPECT_EQ(prefs.GetInt("Level"), 3);
    prefs.SetInt("Money", 1);
    EXPECT_EQ(data.Money(), 1);
}

// Duplicates and their order survive: iron five times becomes five 2s, and sword, axe, sword
// becomes 3,0,3. The current tool is saved as its position in the catalogue (axe is 0), not its
// position in the carried list, where it would be 1.
TEST_F(PlayerDataControllerTest, FiveUnitsOfOneResourceRoundTrip) {
    IPlayerDataController::ResourceList items(5, cat.iron);
    data.SaveInventoryData(items, {cat.sword, cat.axe, cat.sword}, cat.axe, {cat.boots});
    EXPECT_EQ(prefs.GetString("InventoryData0"),
              R"({"items":[2,2,2,2,2],"tools":[3,0,3],"armor":[1],"currentTool":0})");
    EXPECT_EQ(data.GetInventoryItems(), items);
    EXPECT_EQ(data.GetInventoryTools(), (IPlayerDataController::ToolList{cat.sword, cat.axe, cat.sword}));
    EXPECT_EQ(data.GetInventoryArmors(), IPlayerDataController::ArmorList{cat.boots});
    EXPECT_EQ(data.GetCurrentTool(), std::optional<const Game::Scripts::Craft::Tool*>(cat.axe));
    EXPECT_TRUE(log.Warnings().empty());
}

// The list read at the end must come back empty rather than as three wood, since the defaults
// apply only when there is no readable record.
TEST_F(PlayerDataControllerTest, EmptyHandIsStoredAsMinusOne) {
    data.SaveInventoryData({}, {}, nullptr, {});
    EXPECT_EQ(prefs.GetString("InventoryData0"), R"({"items":[],"tools":[],"armor":[],"currentTool":-1})");
    auto current = data.GetCurrentTool();
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(*current, nullptr);
    EXPECT_TRUE(log.Warnings().empty()) << "an empty hand is a normal save";
    // An empty saved list is a record: no defaults.
    EXPECT_TRUE(data.GetInventoryItems().empty());
}

// Saving keeps one entry per item, so the stray between wood and rock becomes -1 in the middle of
// 0,-1,1. Loading drops that entry and closes the gap.
TEST_F(PlayerDataControllerTest, ItemsMissingFromTheCatalogueAreSavedAsMinusOneAndSkippedOnLoad) {
    Game::Scripts::InteractiveObjects::CraftResource stray{"Stray", ""};
    Game::Scripts::Craft::Tool strayTool;
    data.SaveInventoryData({cat.wood, &stray, cat.rock}, {&strayTool}, &strayTool, {});
    EXPECT_EQ(prefs.GetString("InventoryData0"),
              R"({"items":[0,-1,1],"tools":[-1],"armor":[],"currentTool":-1})");
    EXPECT_EQ(data.GetInventoryItems(), (IPlayerDataController::ResourceList{cat.wood, cat.rock}));
    EXPECT_TRUE(data.GetInventoryTools().empty());
}

// The key ends in the level number, so each level has its own record. Moving from level 0 to 1
// finds nothing saved and falls back to the defaults, and saving there leaves the record of level
// 0 as it was.
TEST_F(PlayerDataControllerTest, NextLevelSwitchesTheInventoryKey) {
    data.SaveInventoryData({cat.rock}, {cat.pick}, cat.pick, {});
    data.NextLevel();
    EXPECT_EQ(data.InventoryKey(), "InventoryData1");
    log.Clear();
    EXPECT_EQ(data.GetInventoryItems(), (IPlayerDataController::ResourceList{cat.wood, cat.wood, cat.wood}));
    EXPECT_TRUE(log.Contains("Items are empty, creating of default collection"));
    EXPECT_FALSE(data.GetCurrentTool().has_value());
    data.SaveInventoryData({cat.iron}, {}, nullptr, {});
    EXPECT_EQ(prefs.GetString("InventoryData0"), R"({"items":[1],"tools":[1],"armor":[],"currentTool":1})");
    EXPECT_EQ(prefs.GetString("InventoryData1"), R"({"items":[2],"tools":[],"armor":[],"currentTool":-1})");
}

// Bad entries are dropped one at a time instead of rejecting the record. 2.0 counts as position 2
// because it is a whole number, while 1.5 does not. The wrong types of armor and currentTool cost
// only those two fields.
TEST_F(PlayerDataControllerTest, DamagedRecordKeepsWhatItCanAndIsNeverRewritten) {
    const std::string saved =
        R"({"items":[0,7,-1,"x",1.5,1,2.0,null],"tools":[99,0,true],"armor":{"a":1},"currentTool":"axe"})";
    prefs.SetString("InventoryData0", saved);

    EXPECT_EQ(data.GetInventoryItems(), (IPlayerDataController::ResourceList{cat.wood, cat.rock, cat.iron}));
    EXPECT_EQ(data.GetInventoryTools(), IPlayerDataController::ToolList{cat.axe});
    EXPECT_TRUE(data.GetInventoryArmors().empty());
    auto current = data.GetCurrentTool();
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(*current, nullptr);
    for (const char* expected :
         {"items[1] = 7 is not in the catalogue", "items[2] = -1 is not in the catalogue",
          "items[3] = \"x\" is not a position", "items[4] = 1.5 is not a position",
          "items[7] = null is not a position", "tools[0] = 99 is not in the catalogue",
          "tools[2] = true is not a position", "\"armor\" is not a list",
          "\"currentTool\" is not a position"})
        EXPECT_TRUE(log.Contains(expected)) << expected;
    // The raw record keeps whole numbers even when the catalogue has no such position, which is
    // why 7 and -1 are still here. They are filtered out only when positions are turned into
    // pointers.
    auto record = data.InventoryData();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->items, (std::vector<int>{0, 7, -1, 1, 2}));
    EXPECT_EQ(record->currentTool, -1);
    EXPECT_EQ(prefs.GetString("InventoryData0"), saved);

    // A hand beyond the table is an empty hand.
    prefs.SetString("InventoryData0", R"({"items":[],"tools":[],"armor":[],"currentTool":4})");
    log.Clear();
    EXPECT_EQ(data.GetCurrentTool(), std::optional<const Game::Scripts::Craft::Tool*>(nullptr));
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{"No weapon on death"});
}

TEST_F(PlayerDataControllerTest, UnreadableRecordReadsAsNone) {
    // The texts are cut short, have the wrong top-level type, or are nested too deeply. The last
    // is valid JSON with an items list, yet its nesting makes the whole record unreadable, whereas
    // a bad entry of ordinary depth is merely skipped.
    const std::string texts[] = {"{\"items\":[0,", "[0,0,0]", "\"text\"",
                                 std::string(5000, '[') + std::string(5000, ']'),
                                 R"({"items":[[[[[[0]]]]]]})"};
    for (const std::string& text : texts) {
        prefs.SetString("InventoryData0", text);
        // Clearing the log in each round proves that every text is reported anew, not just the
        // first one.
        log.Clear();
        EXPECT_EQ(data.GetInventoryItems(),
                  (IPlayerDataController::ResourceList{cat.wood, cat.wood, cat.wood}));
        EXPECT_FALSE(data.GetCurrentTool().has_value());
        EXPECT_FALSE(data.InventoryData().has_value());
        EXPECT_TRUE(log.Contains("Saved inventory InventoryData0 is not readable")) << text.substr(0, 40);
        EXPECT_TRUE(log.Contains("Items are empty, creating of default collection"));
        EXPECT_EQ(prefs.GetString("InventoryData0"), text);
    }
    // The first unreadable record is kept aside before any save can overwrite it; later ones are only
    // reported.
    EXPECT_EQ(prefs.GetString("InventoryData0.bad"), texts[0]);
}

// The search goes by name in catalogue order: rock is passed over, cat.wood is taken and the
// second resource named Wood is ignored. Without any wood the result is empty, not null entries.
// The catalogue is changed after the controller was built, so it must be looked up on each call.
TEST_F(PlayerDataControllerTest, DefaultItemsAreThreeOfTheFirstWood) {
    auto& inv = cat.set.mutableInventory();
    const auto* otherWood = &cat.set.AddResource({"Wood", ""});
    inv.craftResources = {cat.rock, cat.wood, otherWood};
    EXPECT_EQ(data.DefaultItems(), (IPlayerDataController::ResourceList{cat.wood, cat.wood, cat.wood}));
    inv.craftResources = {cat.rock};
    EXPECT_TRUE(data.DefaultItems().empty());
}

// The store and the catalogue are bound in the project container and the controller in a child of
// it, so injection has to look them up through the parent. InjectInstances must run before the
// controller is used, since that is what hands it both.
TEST(PlayerDataControllerWiring, GetsTheStoreAndCatalogueFromTheProjectContainer) {
    DataTest::Catalogue cat;
    Engine::MemoryPrefs prefs;
    Engine::World world;
    world.ProjectContainer().BindInstance<Engine::Prefs>(prefs);
    Game::Infrastructure::Installers::ConfigsInstaller installer;
    installer.inventoryConfig = &cat.inventory();
    installer.InstallBindings(world.ProjectContainer());

    Engine::Container main(&world.ProjectContainer());
    auto& bound = main.BindInterfacesTo<PlayerDataController, IPlayerDataController>();
    main.InjectInstances();
    IPlayerDataController* data = main.Resolve<IPlayerDataController>();
    ASSERT_EQ(data, &bound);
    data->IncrementMoney(5);
    data->SaveInventoryData({cat.rock}, {}, nullptr, {});
    EXPECT_EQ(prefs.GetInt("Money"), 5);
    EXPECT_EQ(prefs.GetString("InventoryData0"), R"({"items":[1],"tools":[],"armor":[],"currentTool":-1})");
}

// Without a catalogue no item can be turned into a position, so the save is refused with a message
// and the stored text stays as it is.
TEST(PlayerDataControllerWiring, WithoutACatalogueTheSavedRecordIsKept) {
    Engine::MemoryPrefs prefs;
    prefs.SetString("InventoryData0", R"({"items":[1],"tools":[],"armor":[],"currentTool":-1})");
    Engine::Container container;
    container.BindInstance<Engine::Prefs>(prefs);
    PlayerDataController data;
    Engine::LogCapture log;
    data.Inject(container);
    Game::Scripts::InteractiveObjects::CraftResource wood{"Wood", ""};
    data.SaveInventoryData({&wood}, {}, nullptr, {});
    EXPECT_EQ(prefs.GetString("InventoryData0"), R"({"items":[1],"tools":[],"armor":[],"currentTool":-1})");
    EXPECT_TRUE(log.Contains("no item catalogue"));
}

}  // namespace

// The saved inventory text is written by hand; it must read exactly as the JSON library writes the
// same record compactly, which earlier saves were written with.
TEST(InventoryDataTest, SavedTextIsTheLibrarysCompactJson) {
    using Game::Infrastructure::InventoryData;
    // These cover empty lists, single and repeated entries, negative positions and both ends of
    // the int range, where a handwritten number writer is most likely to go wrong with the sign or
    // the last digit.
    const std::vector<InventoryData> cases = {
        {},
        {{0}, {}, {}, -1},
        {{0, 0, 1, 5, 12}, {3, -1}, {0, 1, 2, 3}, 2},
        {{std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}, {-1}, {}, std::numeric_limits<int>::min()},
    };
    for (const InventoryData& d : cases) {
        // The ordered variant keeps keys in the order they are added. The plain json type would
        // sort them by name and put armor first, so the texts could not match.
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        j["items"] = d.items;
        j["tools"] = d.tools;
        j["armor"] = d.armor;
        j["currentTool"] = d.currentTool;
        EXPECT_EQ(d.ToJson(), j.dump());
        // The buffer starts with old text to show that WriteJson replaces the contents instead of
        // appending to them.
        std::string reused = "left over from an earlier save, longer than the record";
        d.WriteJson(reused);
        EXPECT_EQ(reused, j.dump());
    }
}
