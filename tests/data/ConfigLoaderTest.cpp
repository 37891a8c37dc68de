/*
 * Runs ConfigLoader over the shipped JSON texts, over copies with one thing broken and over small
 * handmade texts, then checks the result or the error that stopped it. A load turns the texts into
 * one ConfigSet, or gives null and an error naming the file; lesser problems are only logged as
 * warnings. Records refer to each other by pointer, so many checks compare addresses instead of
 * names. The later tests carry a loaded set into a container, a component's fields and the static
 * record registry. Those refer back to the set's own records, so the set has to outlive whatever
 * uses it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "data/ConfigLoader.h"
#include "data/ConfigsInstaller.h"
#include "data/InventoryController.h"
#include "data/PlayerDataController.h"
#include "engine/assets/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "support/ScratchDir.h"

namespace {

using Json = nlohmann::ordered_json;
using Game::Configs::ConfigLoader;
using Game::Configs::ConfigSet;
using Game::Scripts::Craft::ArmorType;
using Game::Scripts::Craft::Tool;
using Game::Scripts::Craft::ToolTuple;
using Game::Scripts::Craft::ToolType;
using Game::Scripts::InteractiveObjects::Building;
using Game::Scripts::InteractiveObjects::CraftResource;
using Game::UI::PotionType;

// Binary mode keeps the bytes as they are on disk, with no line-ending translation. A file that
// cannot be opened gives an empty string instead of an error here, so the failure shows up later,
// when the loader refuses the text.
std::string ShippedText(std::string_view file) {
    std::ifstream in(std::string(BLOCKSTEAD_ASSETS_DIR) + "/" + std::string(file), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every instance reads the files again through its member initialisers. A test can therefore spoil
// one text in its own copy without touching what the next case loads.
struct ShippedTexts {
    std::string inventory = ShippedText(ConfigLoader::kInventoryFile);
    std::string balance = ShippedText(ConfigLoader::kBalanceFile);
    std::string scenes = ShippedText(ConfigLoader::kScenesFile);
    std::string levels = ShippedText(ConfigLoader::kLevelBalanceFile);

    // The {} fills the place where DefaultsEnumerationNumbersAndShadowedRows passes its
    // TemplateLookup, so these loads are given no way to look up model templates. Only the test
    // that goes through ConfigLoader::Load checks that the shipped models exist.
    std::unique_ptr<ConfigSet> Load(std::string& error) const {
        return ConfigLoader::FromText(inventory, balance, scenes, error, {}, levels);
    }
};

TEST(ConfigLoader, ShippedFilesLoadInAuthoredOrder) {
    // The capture has to exist before the load: the last check of this test wants no warnings at
    // all, and one logged earlier would go unseen.
    Engine::LogCapture log;
    Engine::World world;
    // The loader gets only the Assets module, so the root must be set before Load for the config
    // paths to lead to the shipped files.
    world.Module<Engine::Assets>().SetRoot(BLOCKSTEAD_ASSETS_DIR);
    std::string error;
    auto set = ConfigLoader::Load(world.Module<Engine::Assets>(), error);
    ASSERT_TRUE(set) << error;

    const auto& inventory = set->inventory();
    std::vector<std::string> names;
    for (const auto* r : inventory.craftResources) names.push_back(r->name);
    // The order is part of the contract, not just the content. Saved inventories store a resource
    // as its position in this list, so with this order a stored 1 means Rock; swapping two entries
    // would change what existing saves hold.
    EXPECT_EQ(names, (std::vector<std::string>{"Wood", "Rock", "Iron", "Gold", "Diamond", "Netherite"}));
    EXPECT_FALSE(inventory.isAdminBuilding);
    EXPECT_FALSE(inventory.isUnlimitedGold);

    // An axe, a pick and a sword of every material, priced in it, each stronger than the one before.
    const ToolType kinds[] = {ToolType::Axe, ToolType::Pick, ToolType::Sword};
    for (ToolType kind : kinds) {
        // Starts again for every kind, so an axe is compared only with the axe of the material
        // before it. The first tool of a kind has to beat 0, which also rules out a damage of
        // zero.
        float previous = 0;
        for (const auto* resource : inventory.craftResources) {
            const Tool* tool = inventory.FindTool(kind, resource->name);
            ASSERT_NE(tool, nullptr) << resource->name;
            // Compares addresses: the price must point at the very record in craftResources, not
            // at another one with an equal name.
            EXPECT_EQ(tool->price.resource, resource);
            EXPECT_GT(tool->price.number, 0) << tool->name;
            EXPECT_GT(tool->damage, previous) << tool->name;
            EXPECT_TRUE(tool->prefab) << tool->name << " has no model template";
            previous = tool->damage;
        }
    }
    // Four pieces for at least four materials.
    int fullSets = 0;
    // Each slot found adds 1, because the comparison's bool converts to an int. Only a sum of 4
    // makes a full set, so a material with three pieces adds nothing to fullSets.
    for (const auto* resource : inventory.craftResources) {
        int pieces = 0;
        for (ArmorType slot : {ArmorType::Head, ArmorType::Body, ArmorType::Hand, ArmorType::Leg})
            pieces += inventory.FindArmor(slot, resource->name) != nullptr;
        fullSets += pieces == 4;
    }
    EXPECT_GE(fullSets, 4);

    const auto& balance = set->balance();
    // Walks the building kinds by number, which works because they run from 0 without gaps up to
    // kBuildingCount - 1. A new kind is covered as soon as the count includes it.
    for (int b = 0; b < Game::Scripts::InteractiveObjects::kBuildingCount; ++b) {
        const auto* row = balance.HousePriceFor(static_cast<Building>(b));
        ASSERT_NE(row, nullptr) << b;
        // A site priced at nothing would complete before its completion is ever announced.
        EXPECT_GT(row->resourcePrice.number, 0) << b;
    }
    for (PotionType p : {PotionType::Speed, PotionType::Mining, PotionType::Attack})
        EXPECT_NE(balance.PotionPriceFor(p), nullptr);
    // Every resource needs both a shop price and a helper price, so adding one to the inventory
    // file means adding rows to the balance file too.
    for (const auto* resource : inventory.craftResources) {
        EXPECT_NE(balance.ShopPriceFor(resource), nullptr) << resource->name;
        EXPECT_NE(balance.HelperPriceFor(resource), nullptr) << resource->name;
    }
    EXPECT_GT(balance.NumberOfCoinsFromEnemy, 0);
    EXPECT_FALSE(set->scenes().SceneNames.empty());
    EXPECT_FALSE(set->scenes().IsOverride);
    for (const auto& scene : set->scenes().SceneNames)
        EXPECT_TRUE(world.Module<Engine::Assets>().SceneExists(scene)) << scene;
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(log.Warnings().empty()) << log.Warnings().front();
}

// The first tutorial steps, played against the shipped balance with the real inventory: every step must
// be affordable with what the steps before it leave.
TEST(ConfigLoader, ShippedBalanceCarriesANewPlayerThroughTheTutorial) {
    std::string error;
    auto set = ShippedTexts{}.Load(error);
    ASSERT_TRUE(set) << error;
    const auto& inventory = set->inventory();
    const auto& balance = set->balance();
    // Neither pointer can be null after a successful load, since the loader refuses an inventory
    // without Wood or Rock.
    const CraftResource* wood = inventory.ResourceByName("Wood");
    const CraftResource* rock = inventory.ResourceByName("Rock");

    // Declared in order of dependence: the bag refers to data, and data to prefs. Destruction runs
    // the other way round, so a record the bag still has waiting can reach the store when the bag
    // goes.
    Engine::MemoryPrefs prefs;
    Game::Infrastructure::PlayerDataController data(prefs, inventory);
    Game::Scripts::InventoryController bag(data);
    Engine::LogCapture quiet;
    // The store is empty, so this puts the starting units in the bag. Without it the bag would
    // hold nothing and the axe below could not be paid for.
    bag.Initialize();

    // 1: the first axe from the three starting units.
    ASSERT_TRUE(bag.TryToBuy(inventory.FindTool(ToolType::Axe, "Wood")));
    // 2 and 3: the house and the first zone are paid in wood alone; there are no coins yet.
    for (Building b : {Building::MainTear1, Building::ZoneStone}) {
        // These two rows are only inspected, never bought, so the bag's wood is not reduced by
        // them. The check is that both ask for wood and no coins.
        const auto* row = balance.HousePriceFor(b);
        EXPECT_EQ(row->resourcePrice.resource, wood);
        EXPECT_EQ(row->coinPrice, 0);
    }
    // 4: the pick is crafted as soon as more than 4 wood are held.
    const Tool* pick = inventory.FindTool(ToolType::Pick, "Wood");
    // Five is the first whole number above 4. At a price of 6 the step could open with 5 wood in
    // hand and the player would be unable to craft.
    EXPECT_EQ(pick->price.number, 5);
    for (int i = 0; i < 5; ++i) bag.AddItem(wood);
    ASSERT_TRUE(bag.TryToBuy(pick));
    // 5 and 6: the rock step ends at 5 units, which must pay for a sword.
    for (int i = 0; i < 5; ++i) bag.AddItem(rock);
    // Asked first and bought after: IsToolAvailable also needs the tool not to be owned yet, so it
    // would turn false once TryToBuy has succeeded.
    const Tool* sword = inventory.FindTool(ToolType::Sword, "Rock");
    EXPECT_TRUE(bag.IsToolAvailable(sword));
    EXPECT_TRUE(bag.TryToBuy(sword));
    // 7 and 8: one killed zombie pays the shop's coins.
    EXPECT_LE(balance.HousePriceFor(Building::Shop)->coinPrice, balance.NumberOfCoinsFromEnemy);
}

// Later levels are dearer: each level's own table prices every building kind in more units of the same
// resource and no fewer coins than the level before, and every helper's hire dearer; what it leaves
// out is the game's.
TEST(ConfigLoader, ShippedLevelTablesRaiseThePricesLevelByLevel) {
    Engine::LogCapture log;
    std::string error;
    auto set = ShippedTexts{}.Load(error);
    ASSERT_TRUE(set) << error;
    // The game's own table answers to the name "balance", and by the same address as balance().
    // That is why a level table of that name is refused in the broken cases below.
    EXPECT_EQ(set->BalanceNamed("balance"), &set->balance());
    EXPECT_EQ(set->BalanceNamed("level1"), nullptr) << "the tutorial's level keeps the game's prices";
    // Moves on at the end of each round, so level2 is measured against the game's prices and
    // level3 against level2. Comparing both with the game's table would let level3 be cheaper than
    // level2.
    const Game::Configs::BalanceConfig* previous = &set->balance();
    for (const char* name : {"level2", "level3"}) {
        const Game::Configs::BalanceConfig* table = set->BalanceNamed(name);
        ASSERT_NE(table, nullptr) << name;
        EXPECT_EQ(set->NameOfBalance(table), name);
        for (int b = 0; b < Game::Scripts::InteractiveObjects::kBuildingCount; ++b) {
            const auto kind = static_cast<Building>(b);
            const auto* row = table->HousePriceFor(kind);
            const auto* before = previous->HousePriceFor(kind);
            ASSERT_NE(row, nullptr) << name << " " << b;
            // The amounts compared next mean something only if both tables charge the same
            // resource.
            EXPECT_EQ(row->resourcePrice.resource, before->resourcePrice.resource) << name << " " << b;
            EXPECT_GT(row->resourcePrice.number, before->resourcePrice.number) << name << " " << b;
            EXPECT_GE(row->coinPrice, before->coinPrice) << name << " " << b;
            // Keeps free of coins what was free. Going from 0 to 3 coins would pass the check
            // above, yet fails here, because a coin price may grow but not appear where there was
            // none.
            EXPECT_EQ(row->coinPrice > 0, before->coinPrice > 0) << name << " " << b;
        }
        for (const auto* resource : set->inventory().craftResources) {
            const auto* hire = table->HelperPriceFor(resource);
            const auto* before = previous->HelperPriceFor(resource);
            ASSERT_NE(hire, nullptr) << name << " " << resource->name;
            // An assertion that stops the test, because the loop below indexes both lists with one
            // counter and a shorter earlier list would be read past its end.
            ASSERT_EQ(hire->coins.size(), before->coins.size()) << name << " " << resource->name;
            for (std::size_t i = 0; i < hire->coins.size(); ++i)
                EXPECT_GT(hire->coins[i], before->coins[i]) << name << " " << resource->name << " hire " << i;
        }
        // These three are compared with the game's table rather than with the previous level,
        // since a level table takes what it leaves out from there.
        EXPECT_EQ(table->NumberOfCoinsFromEnemy, set->balance().NumberOfCoinsFromEnemy);
        EXPECT_EQ(table->shopPrices.size(), set->balance().shopPrices.size());
        EXPECT_EQ(table->PotionPrices.size(), set->balance().PotionPrices.size());
        previous = table;
    }
    EXPECT_TRUE(log.Warnings().empty()) << log.Warnings().front();
}

// Parses a shipped file, changes it, and gives back the text.
std::string Edited(const std::string& text, const std::function<void(Json&)>& edit) {
    // The ordered Json type keeps members in the order they were written, so apart from layout the
    // dumped text differs from the shipped one only by the edit. A text that does not parse throws
    // here, before any loader is involved.
    Json j = Json::parse(text);
    edit(j);
    return j.dump(2);
}

// One way to spoil one file. The message is looked for inside the error, so it may leave out the
// leading file name or stop before the details.
struct BrokenCase {
    const char* label;
    int file;  // 0 inventory, 1 balance, 2 scenes, 3 the levels' balance tables
    std::function<void(Json&)> edit;
    const char* message;
};

TEST(ConfigLoader, BrokenCopiesStopWithTheFileAndEntryNamed) {
    // The edits address shipped entries by position and the messages quote their names, so
    // reordering the shipped files breaks cases here. For example, tools[2] must stay "Wooden
    // Sword" and tools[1] "Wooden Pick" for the expected texts to match.
    const BrokenCase cases[] = {
        {"unknown price resource", 0, [](Json& j) { j["tools"][2]["price"]["resource"] = "Irn"; },
         "config/inventory.json: tools[2] (\"Wooden Sword\").price.resource: unknown resource \"Irn\""},
        {"duplicate resource name", 0, [](Json& j) { j["craftResources"][3]["name"] = "Wood"; },
         "config/inventory.json: craftResources[3].name: the name \"Wood\" is already used by "
         "craftResources[0]"},
        {"duplicate tool name", 0, [](Json& j) { j["tools"][4]["name"] = j["tools"][1]["name"]; },
         "config/inventory.json: tools[4].name: the name \"Wooden Pick\" is already used by tools[1]"},
        {"no Rock", 0, [](Json& j) { j["craftResources"][1]["name"] = "Stone"; },
         "config/inventory.json: craftResources: no resource named \"Rock\""},
        {"no Wood", 0, [](Json& j) { j["craftResources"].erase(0); },
         "config/inventory.json: craftResources: no resource named \"Wood\""},
        {"wrong type", 0, [](Json& j) { j["tools"][0]["damage"] = "high"; },
         "config/inventory.json: tools[0] (\"Wooden Axe\").damage: expected a number, found \"high\""},
        {"unknown enum value", 0, [](Json& j) { j["tools"][0]["toolType"] = "Hammer"; },
         "tools[0] (\"Wooden Axe\").toolType: unknown value \"Hammer\""},
        {"misspelt member", 0, [](Json& j) { j["armors"][0]["armour"] = 3; },
         "config/inventory.json: armors[0].armour: unknown member"},
        {"missing member", 0, [](Json& j) { j["armors"][1].erase("armorType"); },
         "config/inventory.json: armors[1] (\"Iron Chestplate\"): missing member \"armorType\""},
        {"bad colour", 0, [](Json& j) { j["armors"][0]["material"]["color"] = "#12"; },
         "armors[0] (\"Iron Helmet\").material.color: expected a colour"},
        {"priced in nothing", 0, [](Json& j) { j["tools"][0]["price"]["resource"] = nullptr; },
         "tools[0] (\"Wooden Axe\").price.resource: a resource is needed here"},
        {"not an array", 0, [](Json& j) { j["tools"] = Json::object(); },
         "config/inventory.json: tools: expected an array"},
        {"unknown shop resource", 1, [](Json& j) { j["shopPrices"][1]["resourceType"] = "Coal"; },
         "config/balance.json: shopPrices[1].resourceType: unknown resource \"Coal\""},
        {"building without a price", 1,
         [](Json& j) {
             auto& rows = j["additiveHouses"];
             // Removes each matching row, so that no second Portal row can supply the price. After
             // an erase the next row slides into place i, hence the step back. At i = 0 the
             // unsigned index wraps to its largest value, and the loop's ++i brings it to 0 again.
             for (std::size_t i = 0; i < rows.size(); ++i)
                 if (rows[i]["type"] == "Portal") rows.erase(i--);
         },
         "config/balance.json: additiveHouses: no price for Portal"},
        {"unknown building", 1, [](Json& j) { j["additiveHouses"][0]["type"] = "Castle"; },
         "config/balance.json: additiveHouses[0].type: unknown value \"Castle\""},
        {"empty helper prices", 1, [](Json& j) { j["helpersPrices"][0]["coins"] = Json::array(); },
         "config/balance.json: helpersPrices[0].coins: needs at least one price"},
        {"fractional coins", 1, [](Json& j) { j["NumberOfCoinsFromEnemy"] = 2.5; },
         "config/balance.json: NumberOfCoinsFromEnemy: expected a 32-bit integer, found 2.5"},
        {"negative coin price", 1, [](Json& j) { j["additiveHouses"][3]["coinPrice"] = -4; },
         "config/balance.json: additiveHouses[3].coinPrice: must not be negative"},
        {"potion without a price", 1, [](Json& j) { j["PotionPrices"].erase(2); },
         "config/balance.json: PotionPrices: no price for Attack"},
        {"no scenes", 2, [](Json& j) { j["SceneNames"] = Json::array(); },
         "config/scenes.json: SceneNames: needs at least one scene"},
        {"scene name is a path", 2, [](Json& j) { j["SceneNames"][0] = "../secret"; },
         "config/scenes.json: SceneNames[0]: refused scene name \"../secret\""},
        {"wrong switch type", 2, [](Json& j) { j["IsOverride"] = "yes"; },
         "config/scenes.json: IsOverride: expected true or false"},
        {"level table misspelt", 3, [](Json& j) { j["level2"]["additiveHouse"] = j["level2"]["additiveHouses"]; },
         "config/level-balance.json: level2.additiveHouse: unknown member"},
        {"level table without a kind", 3,
         [](Json& j) {
             auto& rows = j["level3"]["additiveHouses"];
             // The same removal in a level's table. Leaving a whole member out of a level table is
             // allowed, but one that lists additiveHouses has to price every kind itself; a single
             // gap is not filled from the game's table.
             for (std::size_t i = 0; i < rows.size(); ++i)
                 if (rows[i]["type"] == "ZoneGold") rows.erase(i--);
         },
         "config/level-balance.json: level3.additiveHouses: no price for ZoneGold"},
        {"level price in nothing known", 3,
         [](Json& j) { j["level2"]["additiveHouses"][4]["resourcePrice"]["resource"] = "Gld"; },
         "config/level-balance.json: level2.additiveHouses[4].resourcePrice.resource: unknown resource \"Gld\""},
        {"level price negative", 3, [](Json& j) { j["level2"]["additiveHouses"][1]["coinPrice"] = -1; },
         "config/level-balance.json: level2.additiveHouses[1].coinPrice: must not be negative"},
        {"level table not an object", 3, [](Json& j) { j["level2"] = Json::array(); },
         "config/level-balance.json: level2: expected an object"},
        {"level table named like the game's", 3, [](Json& j) { j["balance"] = j["level2"]; },
         "config/level-balance.json: balance: refused table name"},
        {"level table named by a path", 3, [](Json& j) { j["../level2"] = j["level2"]; },
         "config/level-balance.json: ../level2: refused table name"},
    };
    for (const BrokenCase& c : cases) {
        // Fresh texts for every case, so each load contains exactly one fault and the error can
        // only be about that one.
        ShippedTexts texts;
        // The order must match the numbers in BrokenCase::file, which index straight into this
        // array.
        std::string* target[] = {&texts.inventory, &texts.balance, &texts.scenes, &texts.levels};
        *target[c.file] = Edited(*target[c.file], c.edit);
        std::string error;
        EXPECT_EQ(texts.Load(error), nullptr) << c.label;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.label << "\n  got: " << error;
    }
}

TEST(ConfigLoader, TextThatIsNoJsonObjectNamesTheFile) {
    // An array cut off in the middle, valid JSON whose top level is an array, a text with nothing
    // in it, and a hundred arrays opened but never closed. Each has to end as an ordinary error.
    const std::string broken[] = {"{\"craftResources\": [", "[1, 2]", "", std::string(100, '[')};
    for (int file = 0; file < 4; ++file)
        for (const std::string& text : broken) {
            // Three of the four texts stay intact, so the file named in the error must be the
            // spoilt one.
            ShippedTexts texts;
            std::string* target[] = {&texts.inventory, &texts.balance, &texts.scenes, &texts.levels};
            *target[file] = text;
            std::string error;
            EXPECT_EQ(texts.Load(error), nullptr);
            // Same order as target above, so that files[file] is the name of the text just
            // replaced.
            const std::string_view files[] = {ConfigLoader::kInventoryFile, ConfigLoader::kBalanceFile,
                                              ConfigLoader::kScenesFile, ConfigLoader::kLevelBalanceFile};
            // Searching backwards from position 0 can match only at the very start, so the result
            // is 0 when the error begins with the file name and npos otherwise.
            EXPECT_EQ(error.rfind(std::string(files[file]) + ": ", 0), 0u) << error;
        }
}

TEST(ConfigLoader, MissingFileIsNamed) {
    Engine::World world;
    ScratchDir scratch{"blockstead-config"};
    auto dir = scratch.path();
    // The directory has to be there first, since an ofstream creates a file but not the folders
    // above it.
    std::filesystem::create_directories(dir / "config");
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before Load reads it. The other config files are absent as well; the error must
    // name the balance file.
    std::ofstream(dir / "config" / "inventory.json") << ShippedText(ConfigLoader::kInventoryFile);
    world.Module<Engine::Assets>().SetRoot(dir);
    std::string error;
    EXPECT_EQ(ConfigLoader::Load(world.Module<Engine::Assets>(), error), nullptr);
    EXPECT_EQ(error.rfind("config/balance.json: cannot be read", 0), 0u) << error;
    std::filesystem::remove_all(dir);
}

// The least the loader accepts, in its less usual spellings: enumerations as numbers (2 and -1), a
// material given as a bare colour, and a tool without damage. The null price resource is accepted
// here with a number of 0, whereas the broken case that sets it to null on the shipped Wooden Axe
// is refused.
const char* kSmallInventory = R"({
  "craftResources": [{"name": "Wood"}, {"name": "Rock"}],
  "tools": [{"name": "Club", "toolType": "Sword", "price": {"resource": null, "number": 0}},
            {"name": "Rock Pick", "toolType": 2, "price": {"resource": "Rock", "number": -1}, "prefab": "Nowhere"}],
  "armors": [{"name": "Cap", "armor": 1, "armorType": -1, "price": {"resource": "Wood", "number": 2},
              "material": "#ff0000"}]
})";

// Writes one row for each building kind, because a kind without a price stops the load. Kind b
// costs b + 1 Wood, so a row can be recognised by its number. The sixteen rows take places 0 to 15
// and extraHouse follows at 16; it must bring its own leading comma.
std::string SmallBalance(const std::string& extraHouse = "") {
    std::string houses;
    for (int b = 0; b < Game::Scripts::InteractiveObjects::kBuildingCount; ++b)
        houses += std::string(b ? "," : "") + R"({"type": ")" +
                  std::string(Game::Scripts::InteractiveObjects::BuildingName(static_cast<Building>(b))) +
                  R"(", "resourcePrice": {"resource": "Wood", "number": )" + std::to_string(b + 1) +
                  R"(}, "coinPrice": 0})";
    // All three potions are listed because each needs a price, while the shop and helper lists may
    // be empty.
    return R"({"NumberOfCoinsFromEnemy": 2, "shopPrices": [], "helpersPrices": [], "additiveHouses": [)" +
           houses + extraHouse +
           R"(], "PotionPrices": [{"PotionType": "Speed", "price": 1}, {"PotionType": "Mining", "price": 2},
              {"PotionType": "Attack", "price": 3}]})";
}

TEST(ConfigLoader, DefaultsEnumerationNumbersAndShadowedRows) {
    Engine::LogCapture log;
    std::string error;
    std::vector<std::string> models;
    // Notes each name it is asked for and finds nothing: the returned PrefabRef is empty and the
    // reason goes into why. The loader puts that reason at the end of its warning, which is
    // checked below.
    ConfigLoader::TemplateLookup lookup = [&models](std::string_view name, std::string& why) {
        models.emplace_back(name);
        why = "no template \"" + std::string(name) + "\"";
        return Engine::PrefabRef{};
    };
    // Must succeed in spite of the unknown model and the second Shop row, since both are only
    // worth a warning.
    auto set = ConfigLoader::FromText(
        kSmallInventory,
        SmallBalance(
            R"(,{"type": "Shop", "resourcePrice": {"resource": "Rock", "number": 9}, "coinPrice": 1})"),
        R"({"SceneNames": ["a"]})", error, lookup);
    ASSERT_TRUE(set) << error;
    const auto& inv = set->inventory();

    // A tool that leaves its damage unset hits for 1.
    EXPECT_FLOAT_EQ(inv.tools[0]->damage, 1.0f);
    // The null in the text stays a null pointer, so code that reads a price must expect a tool
    // without a resource.
    EXPECT_EQ(inv.tools[0]->price.resource, nullptr);
    EXPECT_EQ(inv.tools[1]->toolType, ToolType::Pick);
    EXPECT_EQ(inv.armors[0]->armorType, ArmorType::None);
    // The bare string "#ff0000" fills the material's colour: ff is 255 of 255, so red is 1, and 00
    // gives green 0.
    EXPECT_FLOAT_EQ(inv.armors[0]->material.color.r, 1.f);
    EXPECT_FLOAT_EQ(inv.armors[0]->material.color.g, 0.f);

    // A missing model is a warning: the tool keeps its name and works unseen.
    EXPECT_EQ(models, std::vector<std::string>{"Nowhere"});
    EXPECT_EQ(inv.tools[1]->prefab.name, "Nowhere");
    EXPECT_FALSE(inv.tools[1]->prefab);
    EXPECT_TRUE(
        log.Contains("config/inventory.json: tools[1] (\"Rock Pick\").prefab: no template \"Nowhere\""));

    // A second row for the same key loads, with a warning, and the first one wins.
    EXPECT_EQ(set->balance().HousePriceFor(Building::Shop)->resourcePrice.number, 8);
    EXPECT_TRUE(log.Contains("config/balance.json: additiveHouses[16]: an earlier row already prices Shop"));
}

TEST(ConfigLoader, EnumerationsKeepTheirNumbersAndNames) {
    // Configuration and scenes may give an enumeration as a number, so renumbering would silently
    // change what existing data means. These checks stop the build instead of a test run.
    static_assert(static_cast<int>(ArmorType::None) == -1);
    static_assert(static_cast<int>(ToolType::None) == 3);
    static_assert(static_cast<int>(PotionType::None) == 3);
    static_assert(static_cast<int>(Game::Scripts::InteractiveObjects::HealType::Armor) == 1);
    static_assert(static_cast<int>(Game::Scripts::UI::DraggableCellType::Empty) == 3);
    static_assert(static_cast<int>(Building::ZoneNetherite) == 15);

    const Engine::EnumInfo* buildings = Engine::EnumRegistry::Find(typeid(Building));
    ASSERT_NE(buildings, nullptr);
    ASSERT_EQ(buildings->values.size(), 16u);
    // Zone k + 10 unlocks resource k in admin mode: the names must line up with the numbers.
    const char* zones[] = {"ZoneStone", "ZoneIron", "ZoneGold", "ZoneDiamond", "ZoneNetherite"};
    // Starts at 1, so ZoneStone is 11 and goes with resource 1, which is Rock in the shipped
    // order; ZoneNetherite is 15 and goes with resource 5. Both directions are checked, name to
    // number and number to name.
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(*buildings->ValueOf(zones[k - 1]), k + 10);
        EXPECT_EQ(Game::Scripts::InteractiveObjects::BuildingName(static_cast<Building>(k + 10)),
                  zones[k - 1]);
    }
    EXPECT_EQ(*buildings->ValueOf("MainTear1"), 0);
    EXPECT_EQ(*Engine::EnumRegistry::Find(typeid(ArmorType))->ValueOf("None"), -1);
    EXPECT_EQ(Game::Data::NameOf(static_cast<ArmorType>(4)), "");
}

TEST(ConfigLoader, LookupsTakeTheFirstMatch) {
    // Built by hand, because the loader refuses two resources with one name and could never
    // produce this list.
    ConfigSet set;
    auto& inv = set.mutableInventory();
    // The reference is kept while a second record is added, so the set must not move records it
    // already holds.
    CraftResource& first = set.AddResource({"Wood", ""});
    CraftResource& second = set.AddResource({"Wood", ""});
    // The first record is listed twice, at 0 and 2; IndexOf has to answer 0 for it. The second has
    // the same name but its own address, so it is found at 1.
    inv.craftResources = {&first, &second, &first};
    EXPECT_EQ(inv.ResourceByName("Wood"), &first);
    // Names are matched with their case.
    EXPECT_EQ(inv.ResourceByName("wood"), nullptr);
    EXPECT_EQ(inv.IndexOf(&first), 0);
    EXPECT_EQ(inv.IndexOf(&second), 1);
    EXPECT_EQ(inv.IndexOf(static_cast<const CraftResource*>(nullptr)), -1);
}

// A component authored by record and enumeration names, the way scenes name configuration.
class PricedSite : public Engine::Component {
public:
    ToolTuple price;
    const Tool* tool = nullptr;
    Building type = Building::MainTear1;
    std::vector<Game::Configs::HousePrice> extra;

    // The names given here are the keys that ReadFields looks for in the JSON below, so renaming
    // one changes the text format and not only the code.
    void VisitFields(Engine::FieldVisitor& v) override {
        v("price", price)("tool", tool)("type", type)("extra", extra);
    }
};

}  // namespace

// The unnamed namespace is closed before this line and opened again after it, so the macro expands
// at global scope. PricedSite can still be named there, as it belongs to the same translation
// unit.
BLOCKSTEAD_COMPONENT(PricedSite)

namespace {

TEST(ConfigsInstaller, BindsTheConfigsForEverySceneAndNamesTheRecords) {
    std::string error;
    // Declared before the world, and so destroyed after it: the container is bound to the set's
    // own objects and must not be left holding dead ones.
    auto set = ShippedTexts{}.Load(error);
    ASSERT_TRUE(set) << error;

    Engine::World world;
    // RegisterRecordNames is not called in this test, so Install alone has to make the record
    // names below resolve.
    Game::Infrastructure::Installers::ConfigsInstaller::Install(world.ProjectContainer(), *set);
    // Nothing is bound in this child container. What it resolves comes from its parent, which is
    // how every level sees the same configs, by address and not as copies.
    Engine::Container level(&world.ProjectContainer());
    EXPECT_EQ(level.Resolve<const Game::Configs::InventoryConfig>(), &set->inventory());
    EXPECT_EQ(level.Resolve<const Game::Configs::BalanceConfig>(), &set->balance());
    EXPECT_EQ(level.Resolve<const Game::Configs::SceneConfig>(), &set->scenes());

    Engine::Scene& scene = world.CreateScene("site");
    auto& site = scene.CreateObject("Site").AddComponent<PricedSite>();
    // Mixes the accepted forms: a resource and a tool by record name, one building by its name and
    // another by its number. The 8 comes back as GoldFactory.
    Json fields =
        Json::parse(R"({"price": {"resource": "Iron", "number": 4}, "tool": "Golden Pick", "type": "ZoneIron",
        "extra": [{"type": 8, "resourcePrice": {"resource": "Gold", "number": 1}, "coinPrice": 2}]})");
    ASSERT_TRUE(Engine::ReadFields(site, fields, "Site", error)) << error;
    EXPECT_EQ(site.price.resource, set->inventory().ResourceByName("Iron"));
    EXPECT_EQ(site.price.number, 4);
    EXPECT_EQ(site.tool, set->inventory().FindTool(ToolType::Pick, "Gold"));
    EXPECT_EQ(site.type, Building::ZoneIron);
    ASSERT_EQ(site.extra.size(), 1u);
    EXPECT_EQ(site.extra[0].type, Building::GoldFactory);

    // The component has already been filled once, so this shows that a name nobody registered
    // makes the read fail with an error instead of leaving a null resource behind.
    EXPECT_FALSE(Engine::ReadFields(site, Json::parse(R"({"price": {"resource": "Copper", "number": 1}})"),
                                    "Site", error));
    EXPECT_NE(error.find("unknown resource \"Copper\""), std::string::npos) << error;
}

TEST(ConfigsInstaller, NamesStopResolvingOnceTheSetIsGone) {
    std::string error;
    {
        auto set = ShippedTexts{}.Load(error);
        ASSERT_TRUE(set) << error;
        // Registered directly, without a container, so the lifetime of the names depends on the
        // set alone.
        set->RegisterRecordNames();
        EXPECT_EQ(Engine::RecordRegistry::Find(typeid(CraftResource), "Gold"),
                  set->inventory().ResourceByName("Gold"));
    }
    // Starts as true, so the false expected below can only have been written by Find. Null alone
    // would not be enough: the flag tells a type with no names registered from a name that was not
    // found.
    bool known = true;
    EXPECT_EQ(Engine::RecordRegistry::Find(typeid(CraftResource), "Gold", &known), nullptr);
    EXPECT_FALSE(known);
}

}  // namespace
