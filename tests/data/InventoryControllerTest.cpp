/*
 * Checks what the inventory announces, keeps and stores on each change, using the real progress
 * store over preferences held in memory. A change reaches the subscribers at once, while its saved
 * record waits until the preferences are read or committed, or the inventory is destroyed. The
 * record is JSON holding positions in the catalogue's lists, with -1 for an empty hand, under a
 * key that ends in the level number. The fixture subscribes before a test body runs, so tests can
 * compare exact event sequences and exact saved text.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/DataTestCatalogue.h"
#include "data/InventoryController.h"
#include "data/PlayerDataController.h"
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefs.h"

namespace {

using Game::Scripts::InventoryController;
using Game::Scripts::ItemCounts;
using Game::Scripts::Craft::Tool;

// Writes every event the inventory raises as one line, so a test can compare whole sequences.
class InventoryControllerTest : public ::testing::Test {
protected:
    // The order matters: data refers to the catalogue and the preferences, and inventory to data.
    // Members are destroyed from the last up, so the inventory can still write a waiting record
    // into living preferences.
    DataTest::Catalogue cat;
    Engine::MemoryPrefs prefs;
    Game::Infrastructure::PlayerDataController data{prefs, cat.inventory()};
    InventoryController inventory{data};
    Engine::LogCapture log;
    std::vector<std::string> events;
    Engine::CompositeDisposable subs;

    void SetUp() override {
        // Subscribed before any test calls Initialize, so events raised while loading are recorded
        // as well. The tool is null when the hand is empty.
        inventory.OnWeaponChange()
            .Subscribe(
                [this](const Tool* t) { events.push_back("weapon " + (t ? t->name : std::string("none"))); })
            .AddTo(subs);
        inventory.OnArmorEquip().Subscribe([this] { events.push_back("armor"); }).AddTo(subs);
        inventory.OnItemsChange()
            .Subscribe([this](const ItemCounts& c) { events.push_back("items " + Text(c)); })
            .AddTo(subs);
    }
    // The handlers capture the fixture, so they are detached before its members start to go.
    void TearDown() override { subs.Dispose(); }

    // Gives "Rock=2,Wood=1" in the table's own order, which lets one string check both the counts
    // and the order; an empty table becomes "-".
    static std::string Text(const ItemCounts& counts) {
        std::string s;
        for (const auto& [r, n] : counts) s += (s.empty() ? "" : ",") + r->name + "=" + std::to_string(n);
        return s.empty() ? "-" : s;
    }
    // Each unit is a separate AddItem with its own event, and all events so far are dropped at the
    // end, including those from before the call. Check earlier ones first.
    void Give(const Game::Scripts::InteractiveObjects::CraftResource* r, int n) {
        for (int i = 0; i < n; ++i) inventory.AddItem(r);
        events.clear();
    }
    // Level 0 only. Reading the key also makes a waiting record get written, so the text is up to
    // date with the last change.
    std::string Saved() { return prefs.GetString("InventoryData0"); }
};

TEST_F(InventoryControllerTest, ThreeUnitCraftPaysUnitByUnitThenArms) {
    inventory.Initialize();
    Give(cat.wood, 2);  // 3 starting + 2
    events.clear();
    ASSERT_TRUE(inventory.TryToBuy(cat.axe));
    // The price of three leaves one unit at a time, 5 to 4, 3 and 2, and each step is announced.
    // The weapon event comes last, when the payment is complete.
    EXPECT_EQ(events,
              (std::vector<std::string>{"items Wood=4", "items Wood=3", "items Wood=2", "weapon Axe"}));
    EXPECT_EQ(inventory.CurrentTool(), cat.axe);
    EXPECT_EQ(inventory.AvailableTools(), Game::Scripts::ToolList{cat.axe});
    EXPECT_EQ(Saved(), R"({"items":[0,0],"tools":[0],"armor":[],"currentTool":0})");
}

TEST_F(InventoryControllerTest, UnaffordableCraftChangesNothing) {
    inventory.Initialize();
    // Wipes the store after loading, so that a key found at the end could only come from one of
    // the refused purchases.
    prefs.DeleteAll();
    events.clear();
    EXPECT_FALSE(inventory.TryToBuy(cat.pick));  // 3 of 5 wood
    EXPECT_FALSE(inventory.TryToBuy(cat.helmet));
    // Tools and armour have separate overloads, so the null needs a type to choose one.
    EXPECT_FALSE(inventory.TryToBuy(static_cast<const Tool*>(nullptr)));
    EXPECT_TRUE(events.empty());
    // Still all three: the price is checked as a whole before the first unit is taken.
    EXPECT_EQ(inventory.Items().CountOf(cat.wood), 3);
    EXPECT_FALSE(prefs.HasKey("InventoryData0"));
}

TEST_F(InventoryControllerTest, FreeToolsAreAlwaysCraftedAndMayBeOwnedTwice) {
    EXPECT_TRUE(inventory.TryToBuy(cat.club));
    EXPECT_TRUE(inventory.TryToBuy(cat.club));
    // No items event, because nothing is paid. The second purchase arms the club again and
    // announces it although it was already in hand.
    EXPECT_EQ(events, (std::vector<std::string>{"weapon Club", "weapon Club"}));
    EXPECT_EQ(inventory.AvailableTools(), (Game::Scripts::ToolList{cat.club, cat.club}));
    EXPECT_TRUE(inventory.Items().empty());
}

TEST_F(InventoryControllerTest, AvailabilityIgnoresWhatIsOwned) {
    EXPECT_TRUE(inventory.IsToolAvailable(cat.club));  // free, with an empty inventory
    EXPECT_FALSE(inventory.IsToolAvailable(cat.axe));
    EXPECT_TRUE(inventory.IsToolAvailable(cat.boots));
    EXPECT_FALSE(inventory.IsToolAvailable(static_cast<const Game::Scripts::Craft::Armor*>(nullptr)));
    Give(cat.wood, 3);
    EXPECT_TRUE(inventory.IsToolAvailable(cat.axe));
    inventory.SetAvailableTools({cat.axe});
    EXPECT_FALSE(inventory.IsToolAvailable(cat.axe));  // affordable, but owned
    // CanBuy looks at the price alone, while IsToolAvailable also wants the tool not to be owned.
    // Here they disagree for the same axe.
    EXPECT_TRUE(inventory.CanBuy(cat.axe));
    inventory.SetArmor({cat.boots});
    EXPECT_FALSE(inventory.IsToolAvailable(cat.boots));
    EXPECT_TRUE(events.empty());  // replacing the lists is silent
}

TEST_F(InventoryControllerTest, ArmourCraftAnnouncesTheNewPiece) {
    Give(cat.iron, 2);
    ASSERT_TRUE(inventory.TryToBuy(cat.helmet));
    EXPECT_EQ(events, (std::vector<std::string>{"items Iron=1", "items -", "armor"}));
    EXPECT_EQ(inventory.Armor(), Game::Scripts::ArmorList{cat.helmet});
    // The empty hand stays -1: armour goes into its own list and leaves the current tool alone.
    EXPECT_EQ(Saved(), R"({"items":[],"tools":[],"armor":[0],"currentTool":-1})");
}

TEST_F(InventoryControllerTest, RemovalTakesTheFirstUnitAndKeepsFirstOccurrenceOrder) {
    inventory.AddItem(cat.wood);
    inventory.AddItem(cat.rock);
    inventory.AddItem(cat.wood);
    // A copy taken before the removal, for comparison at the end.
    ItemCounts before = inventory.Items();
    inventory.RemoveItem(cat.wood);
    ItemCounts after = inventory.Items();
    ASSERT_EQ(after.size(), 2u);
    // The units are Wood, Rock, Wood; taking the first Wood leaves Rock, Wood, so Rock now leads
    // the table. Taking the last one would have left Wood in front and saved [0,1].
    EXPECT_EQ(after[0], (ItemCounts::Entry{cat.rock, 1}));
    EXPECT_EQ(after[1], (ItemCounts::Entry{cat.wood, 1}));
    EXPECT_EQ(Saved(), R"({"items":[1,0],"tools":[],"armor":[],"currentTool":-1})");
    // A table handed out earlier is a snapshot.
    EXPECT_EQ(before.CountOf(cat.wood), 2);
    EXPECT_EQ(before[0].first, cat.wood);
}

// A handler that spends what just arrived: the handlers after it in the first round still see that
// round's table, the nested round its own.
TEST_F(InventoryControllerTest, AChangeMadeByAHandlerIsAnnouncedWithItsOwnTable) {
    Give(cat.rock, 1);
    Engine::CompositeDisposable mine;
    bool spent = false;
    std::vector<std::string> seen;
    inventory.OnItemsChange()
        .Subscribe([&](const ItemCounts&) {
            // Removing the unit raises a nested round that enters this handler again before spent
            // has been assigned. The second call finds no Wood, returns false and announces
            // nothing, so the nesting ends there; the outer call then stores true.
            if (!spent) spent = inventory.TryToRemoveItem(cat.wood);
        })
        .AddTo(mine);
    inventory.OnItemsChange().Subscribe([&](const ItemCounts& c) { seen.push_back(Text(c)); }).AddTo(mine);
    inventory.AddItem(cat.wood);
    // The nested round finishes first, so its Rock=1 comes before the outer round's table, which
    // still shows the Wood that has since been spent. The last table a handler gets need not be
    // the current one.
    EXPECT_EQ(seen, (std::vector<std::string>{"Rock=1", "Rock=1,Wood=1"}));
    EXPECT_EQ(Text(inventory.Items()), "Rock=1");
    // These handlers refer to locals declared after mine, which would be destroyed before it, so
    // they are detached by hand.
    mine.Dispose();
}

TEST_F(InventoryControllerTest, RemovingWhatIsNotHeld) {
    prefs.DeleteAll();
    EXPECT_FALSE(inventory.TryToRemoveItem(cat.iron));
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(prefs.HasKey("InventoryData0"));

    // Unlike TryToRemoveItem, this does not ask whether the unit is held: the table stays empty,
    // yet the event is raised and a record is written.
    inventory.RemoveItem(cat.iron);  // still announced and saved
    EXPECT_EQ(events, std::vector<std::string>{"items -"});
    EXPECT_TRUE(prefs.HasKey("InventoryData0"));

    Give(cat.iron, 1);
    EXPECT_TRUE(inventory.TryToRemoveItem(cat.iron));
    EXPECT_EQ(events, std::vector<std::string>{"items -"});
}

TEST_F(InventoryControllerTest, DeathLosesToolsAndPortalResetsEverything) {
    Give(cat.iron, 2);
    ASSERT_TRUE(inventory.TryToBuy(cat.helmet));
    ASSERT_TRUE(inventory.TryToBuy(cat.club));
    Give(cat.rock, 1);

    inventory.ClearInventory();
    // Clearing raises the weapon event twice, both times with an empty hand, so a subscriber must
    // cope with a repeat.
    EXPECT_EQ(events, (std::vector<std::string>{"weapon none", "weapon none"}));
    EXPECT_TRUE(inventory.AvailableTools().empty());
    EXPECT_EQ(inventory.CurrentTool(), nullptr);
    EXPECT_EQ(inventory.Items().CountOf(cat.rock), 1);  // death keeps units and armour
    EXPECT_EQ(inventory.Armor().size(), 1u);

    events.clear();
    inventory.ClearItems();
    // One event for the whole reset: units go back to three Wood and the armour is emptied without
    // an armor event.
    EXPECT_EQ(events, std::vector<std::string>{"items Wood=3"});
    EXPECT_TRUE(inventory.Armor().empty());
    // What the portal leaves behind under the level it closes.
    EXPECT_EQ(Saved(), R"({"items":[0,0,0],"tools":[],"armor":[],"currentTool":-1})");
}

TEST_F(InventoryControllerTest, FirstStartLoadsDefaultsWithoutToolEvents) {
    inventory.Initialize();
    // The loaded units are not announced either, so whoever shows them has to read Items() after
    // loading.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(inventory.Items().CountOf(cat.wood), 3);
    EXPECT_EQ(inventory.CurrentTool(), nullptr);
    EXPECT_TRUE(log.Contains("No tools in players hand"));
    EXPECT_FALSE(prefs.HasKey("InventoryData0"));  // defaults are stored only by the next change
}

TEST_F(InventoryControllerTest, LoadRestoresTheSavedHandAndAnnouncesIt) {
    // Positions in the catalogue: items are Rock, Wood, Rock; tools 0 and 3 are the axe and the
    // sword; armour 1 is the boots. currentTool counts in the catalogue too, not among the owned
    // tools, where the sword would be 1.
    prefs.SetString("InventoryData0", R"({"items":[1,0,1],"tools":[0,3],"armor":[1],"currentTool":3})");
    inventory.Initialize();
    EXPECT_EQ(events, (std::vector<std::string>{"weapon Sword", "armor"}));
    EXPECT_EQ(Text(inventory.Items()), "Rock=2,Wood=1");
    EXPECT_EQ(inventory.AvailableTools(), (Game::Scripts::ToolList{cat.axe, cat.sword}));
    EXPECT_EQ(inventory.Armor(), Game::Scripts::ArmorList{cat.boots});

    // An empty saved hand is still announced, as none.
    InventoryController other(data);
    std::vector<std::string> seen;
    auto sub =
        other.OnWeaponChange().Subscribe([&seen](const Tool* t) { seen.push_back(t ? t->name : "none"); });
    // Stores a record that is present but empty. That is what separates this from a first start,
    // where no record exists and no weapon event is raised.
    data.SaveInventoryData({}, {}, nullptr, {});
    other.Initialize();
    EXPECT_EQ(seen, std::vector<std::string>{"none"});
    sub.Dispose();
}

TEST_F(InventoryControllerTest, PortalThenNextLevelStartsTheNewLevelFresh) {
    Give(cat.iron, 2);
    inventory.ClearInventory();
    inventory.ClearItems();
    // Must follow both clears: they belong to the level being closed, and from here on records go
    // under the next level's key. The units in memory carry over, so the next change saves three
    // Wood plus the Rock.
    data.NextLevel();
    inventory.AddItem(cat.rock);
    EXPECT_EQ(Saved(), R"({"items":[0,0,0],"tools":[],"armor":[],"currentTool":-1})");
    EXPECT_EQ(prefs.GetString("InventoryData1"),
              R"({"items":[0,0,0,1],"tools":[],"armor":[],"currentTool":-1})");
}

// Room is storage only: it is made before the load (a level's props start first) and after it, the
// units then arrive well past it, over a level change, and every record is still the exact text.
TEST_F(InventoryControllerTest, RoomMadeAheadSavesAndAnnouncesNothingAndRecordsStayExact) {
    inventory.MakeRoom(100);
    inventory.Initialize();
    inventory.MakeRoom(10);
    // Gives the store the chance to write, so the missing key below shows that nothing was
    // waiting.
    prefs.Commit();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(prefs.HasKey("InventoryData0"));
    EXPECT_EQ(inventory.Items().CountOf(cat.wood), 3);

    // The expected text grows alongside the inventory, starting with the three starting units, and
    // is not reset between levels because the units are kept.
    std::string items = "0,0,0";
    for (int level = 0; level < 2; ++level) {
        for (int i = 0; i < 3000; ++i) {
            // Every third unit is Iron, so each level adds 1000 Iron and 2000 Rock, which makes
            // the 4000 Rock checked after two levels.
            inventory.AddItem(i % 3 ? cat.rock : cat.iron);
            items += i % 3 ? ",1" : ",2";
            // Commits at 0, 700, 1400, 2100 and 2800, so records of several lengths are written
            // while the list is still growing.
            if (i % 700 == 0) prefs.Commit();
        }
        EXPECT_EQ(prefs.GetString("InventoryData" + std::to_string(level)),
                  R"({"items":[)" + items + R"(],"tools":[],"armor":[],"currentTool":-1})");
        data.NextLevel();
    }
    EXPECT_EQ(inventory.Items().CountOf(cat.rock), 4000);
    // Goes from more than 6000 units back to three, so nothing of the long record may remain in
    // the short one.
    inventory.ClearItems();
    prefs.Commit();
    EXPECT_EQ(prefs.GetString("InventoryData2"), R"({"items":[0,0,0],"tools":[],"armor":[],"currentTool":-1})");
}

TEST(InventoryControllerWiring, ResolvesTheProgressStoreAndIsAStartUpHook) {
    DataTest::Catalogue cat;
    Engine::MemoryPrefs prefs;
    prefs.SetString("InventoryData0", R"({"items":[2],"tools":[],"armor":[],"currentTool":-1})");
    Engine::Container root;
    root.BindInstance<Engine::Prefs>(prefs);
    root.BindInstance<const Game::Configs::InventoryConfig>(cat.inventory());
    Engine::Container main(&root);
    main.BindInterfacesTo<Game::Infrastructure::PlayerDataController,
                          Game::Infrastructure::IPlayerDataController>();
    auto& bound = main.BindInterfacesTo<InventoryController, Game::Scripts::IInventoryController>();
    // The instances get their dependencies here, before Initialize, which already needs the
    // progress store to load.
    main.InjectInstances();
    Engine::LogCapture log;
    main.Initialize();
    EXPECT_EQ(main.Resolve<Game::Scripts::IInventoryController>(), &bound);
    // The test never calls the controller's own Initialize, so the saved Iron can only be here
    // because the container did.
    EXPECT_EQ(bound.Items().CountOf(cat.iron), 1);
}

// The record waits for the store to need it; what it says must be what an immediate write would have said.
TEST_F(InventoryControllerTest, AWaitingRecordSaysWhatTheLastChangeLeft) {
    Give(cat.wood, 2);
    // Replacing a list is silent: the record keeps what the last change saved.
    inventory.SetAvailableTools({cat.axe});
    inventory.SetArmor({cat.boots});
    // Read after both lists were replaced, yet it shows neither: the waiting record describes the
    // state at the last change, not at the moment of writing.
    EXPECT_EQ(Saved(), R"({"items":[0,0],"tools":[],"armor":[],"currentTool":-1})");
    inventory.AddItem(cat.rock);
    prefs.Commit();
    // The next real change picks up the replaced lists. The hand is still empty, since setting the
    // list of tools does not arm one.
    EXPECT_EQ(prefs.GetString("InventoryData0"), R"({"items":[0,0,1],"tools":[0],"armor":[1],"currentTool":-1})");
}

TEST(InventoryControllerLifetime, ARecordStillWaitingIsWrittenWhenTheInventoryGoesAndNoStoreIsTouchedAfterIt) {
    DataTest::Catalogue cat;
    Engine::MemoryPrefs prefs;
    {
        Game::Infrastructure::PlayerDataController data{prefs, cat.inventory()};
        InventoryController inventory{data};
        // Nothing reads or commits the store before the scope ends, so the record checked below
        // must have been written as the inventory was destroyed.
        inventory.AddItem(cat.rock);
    }
    EXPECT_EQ(prefs.GetString("InventoryData0"), R"({"items":[1],"tools":[],"armor":[],"currentTool":-1})");

    // The store going first takes nothing with it (the sanitizer build would see a late touch).
    auto early = std::make_unique<Engine::MemoryPrefs>();
    Game::Infrastructure::PlayerDataController data{*early, cat.inventory()};
    InventoryController inventory{data};
    inventory.AddItem(cat.iron);
    // The store goes while a record is still waiting, and data and the inventory are destroyed
    // after it at the end of the test. From here on neither may reach for the store.
    early.reset();
}

}  // namespace
