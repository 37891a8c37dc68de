/*
 * Checks how the helpers' building, the hiring screen and the saved record work together. A
 * building reads the record when it starts, has the spawner make each known helper and gives the
 * screen its prices; a click on an offer then extends the record, spawns one more helper and moves
 * the price on. The screen and the saved data belong to the fixture and outlast any one building,
 * so destroying a building and making another stands for loading the level again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/BalanceConfig.h"
#include "data/InventoryConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/LevelEvents.h"
#include "helpers/BuildingHelpersController.h"
#include "helpers/IHelpersSpawner.h"
#include "helpers/UIHelpersShopScreen.h"
#include "support/GameTestWorld.h"

using Game::Scripts::InteractiveObjects::BuildingHelpersController;
using Game::Scripts::InteractiveObjects::CraftResource;

namespace {

// Keeps only the names, in order of spawning, and ignores the transform, so no helper objects are
// needed.
struct RecordingSpawner final : Game::Scripts::InteractiveObjects::IHelpersSpawner {
    std::vector<std::string> spawned;
    void SpawnUnit(const CraftResource* res, Engine::Transform*) override { spawned.push_back(res->name); }
};

// The helpers' building with the real hiring screen, a spawner that only records, and the save in
// memory; a second building on the same store plays the next load of the level.
class BuildingHelpersTest : public ::testing::Test {
protected:
    GameTest::GameTestWorld game;
    Harrowmede::Infrastructure::LevelEvents events;
    RecordingSpawner spawner;
    Game::UI::UIHelpersShopScreen* screen = nullptr;

    void SetUp() override {
        auto& project = game.world.ProjectContainer();
        project.BindInstance<Game::Infrastructure::IPlayerDataController>(game.data);
        project.BindInstance<const Game::Configs::BalanceConfig>(GameTest::Catalogue().balance());
        project.BindInstance<const Game::Configs::InventoryConfig>(GameTest::Catalogue().inventory());
        project.BindInstance<Engine::Prefs>(game.prefs);
        project.BindInstance(events);
        project.BindInstance<Game::Scripts::InteractiveObjects::IHelpersSpawner>(spawner);
        // Spawned after the services above are bound, and bound itself only afterwards, because
        // each building is injected with this same screen.
        screen = game.Spawn("ui/UIHelpersShopScreen").GetComponent<Game::UI::UIHelpersShopScreen>();
        project.BindInstance(*screen);
    }
    // `prices`: the table the building names, as a later level's does.
    BuildingHelpersController& Building(const Game::Configs::BalanceConfig* prices = nullptr) {
        Engine::GameObject& o = game.scene.CreateObject("Helpers Building");
        o.AddComponent<Engine::BoxCollider>().isTrigger = true;
        auto& building = o.AddComponent<BuildingHelpersController>();
        // Set before injection and the first frame, so the table is in place whenever the building
        // reads it. A null pointer means the building names no prices and the catalogue's apply.
        building.balanceConfig = prices;
        game.world.ProjectContainer().Inject(building);
        game.Frames(1);
        return building;
    }
    // Goes through the real button. Money is added before every click so that a purchase does not
    // depend on what earlier ones cost. FAIL only returns from this function, and the calling test
    // runs on after it.
    void Buy(const char* resource) {
        for (auto& offer : screen->btns)
            if (offer.resource->name == resource) {
                game.data.IncrementMoney(10000);
                offer.btn->onClick.Invoke();
                return;
            }
        FAIL() << "no offer for " << resource;
    }
};

TEST_F(BuildingHelpersTest, HiresAreSavedInOrderAndComeBackAtTheNextLoadOfTheLevel) {
    BuildingHelpersController& first = Building();
    events.OnBuildingComplete().OnNext(Game::Scripts::InteractiveObjects::Building::ZoneStone);
    Buy("Wood");
    Buy("Wood");
    Buy("Rock");
    // The record is a plain list in hiring order in which repeats stay. The number of entries of
    // one kind is what later sets its price.
    EXPECT_EQ(game.prefs.GetString("HelpersData0"), R"({"helpers":["Wood","Wood","Rock"]})");
    EXPECT_EQ(spawner.spawned, (std::vector<std::string>{"Wood", "Wood", "Rock"}));
    // The third wood helper would now cost the price after two.
    const auto& coins = GameTest::Catalogue().balance().HelperPriceFor(screen->btns[0].resource)->coins;
    // The index is the number already hired, held at the last price when the table is shorter: two
    // hires read entry 2 of a longer table, but entry 1 of a table with two prices.
    EXPECT_EQ(screen->btns[0].sellItemPrice->text(),
              std::to_string(coins[std::min<std::size_t>(2, coins.size() - 1)]));

    game.world.Destroy(first.gameObject());
    game.Frames(1);
    // Forgets the spawns from buying, so what is compared next can only come from reading the
    // record.
    spawner.spawned.clear();
    Building();
    EXPECT_EQ(spawner.spawned, (std::vector<std::string>{"Wood", "Wood", "Rock"}));
}

TEST_F(BuildingHelpersTest, AFreshLevelHasNoHelpersAndBasePrices) {
    game.prefs.SetString("HelpersData0", R"({"helpers":["Wood"]})");
    // The record above was saved for level 0. At level 1 it is not read, so nobody is spawned and
    // the first price applies.
    game.prefs.SetInt("Level", 1);
    Building();
    EXPECT_TRUE(spawner.spawned.empty());
    const auto& coins = GameTest::Catalogue().balance().HelperPriceFor(screen->btns[0].resource)->coins;
    EXPECT_EQ(screen->btns[0].sellItemPrice->text(), std::to_string(coins[0]));
}

// The screen outlives the level: each level's building hands it its own hiring prices, and a level
// naming none the game's again.
TEST_F(BuildingHelpersTest, EachLevelsBuildingGivesTheScreenItsOwnPrices) {
    // A copy, so the shared catalogue stays unchanged for other tests. The building holds a
    // pointer to it, and it has to live as long as that building does.
    Game::Configs::BalanceConfig dearer = GameTest::Catalogue().balance();
    dearer.helpersPrices = {{screen->btns[0].resource, {77, 99}}};
    BuildingHelpersController& second = Building(&dearer);
    // No wood helper is hired yet, so entry 0 shows. The purchase below makes it one, and the
    // price becomes entry 1, which is 99.
    EXPECT_EQ(screen->btns[0].sellItemPrice->text(), "77");
    Buy("Wood");
    EXPECT_EQ(screen->btns[0].sellItemPrice->text(), "99");

    game.world.Destroy(second.gameObject());
    game.Frames(1);
    // Saved helpers go by level number and not by scene. The wood helper hired above does not
    // count here, so the price is the catalogue's entry 0 and not its entry 1.
    game.prefs.SetInt("Level", 3);  // the first level's scene again, a round later
    Building();
    const auto& coins = GameTest::Catalogue().balance().HelperPriceFor(screen->btns[0].resource)->coins;
    EXPECT_EQ(screen->btns[0].sellItemPrice->text(), std::to_string(coins[0]));
}

TEST_F(BuildingHelpersTest, UnknownNamesAreSkippedButKeptAndAnUnreadableRecordIsKeptAside) {
    game.prefs.SetString("HelpersData0", R"({"helpers":["Wood","Obsidian"]})");
    BuildingHelpersController* first = nullptr;
    {
        Engine::LogCapture log;
        first = &Building();
        EXPECT_TRUE(log.Contains("Obsidian"));
    }
    EXPECT_EQ(spawner.spawned, (std::vector<std::string>{"Wood"}));
    Buy("Wood");
    // The unknown name spawned nothing but keeps its place when the record is written again, and
    // the new hire goes behind it.
    EXPECT_EQ(game.prefs.GetString("HelpersData0"), R"({"helpers":["Wood","Obsidian","Wood"]})");

    game.world.Destroy(first->gameObject());
    game.prefs.SetString("HelpersData0", "{not json");
    spawner.spawned.clear();
    Engine::LogCapture log;
    Building();
    EXPECT_TRUE(spawner.spawned.empty());
    Buy("Rock");
    // The unreadable text is moved to a key of its own before a new record is written. The new
    // list starts from nothing and holds only the rock helper.
    EXPECT_EQ(game.prefs.GetString("HelpersData0.bad"), "{not json");
    EXPECT_EQ(game.prefs.GetString("HelpersData0"), R"({"helpers":["Rock"]})");
}

TEST_F(BuildingHelpersTest, AnyColliderLeavingClosesTheScreenAndOnlyThePlayerOpensIt) {
    BuildingHelpersController& building = Building();
    Engine::GameObject& stranger = game.scene.CreateObject("Zombie");
    auto& collider = stranger.AddComponent<Engine::BoxCollider>();
    // Calls the handler directly, without physics. The stranger is not the player, so the screen
    // must stay closed.
    building.OnTriggerEnter(collider);
    // Gives the fade time to finish, so that alpha is compared at its end value and not on the
    // way.
    game.Frames(30);
    EXPECT_FLOAT_EQ(screen->cg->alpha(), 0.f);
    // Opened by hand, since the stranger cannot do it. The exit below then has something to close.
    screen->OpenScreen();
    game.Frames(30);
    ASSERT_FLOAT_EQ(screen->cg->alpha(), 1.f);
    building.OnTriggerExit(collider);
    game.Frames(30);
    EXPECT_FLOAT_EQ(screen->cg->alpha(), 0.f);
}

}  // namespace
