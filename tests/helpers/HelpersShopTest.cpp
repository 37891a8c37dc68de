/*
 * Checks the saved record of hired helpers by itself, then drives the hiring screen from outside.
 * The screen is fed the names of the helpers hired so far, the level events that open and close
 * offers, and the player's coins; the tests read back its price texts, the buttons it shows and
 * the purchases it announces. The fixture binds player data, balance and events before it spawns
 * the screen. Expected prices are looked up in the balance tables, so no price is written out
 * here.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/BalanceConfig.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/Building.h"
#include "game/LevelEvents.h"
#include "helpers/HelpersData.h"
#include "helpers/UIHelpersShopScreen.h"
#include "support/GameTestWorld.h"

using Game::Scripts::InteractiveObjects::Building;
using Game::Scripts::InteractiveObjects::CraftResource;
using Game::Scripts::InteractiveObjects::HelpersData;
using Game::UI::UIHelpersShopScreen;

namespace {

TEST(HelpersDataTest, SavesCompactJsonInHiringOrderAndReadsItBack) {
    HelpersData data{{"Wood", "Wood", "Rock"}};
    EXPECT_EQ(data.ToJson(), R"({"helpers":["Wood","Wood","Rock"]})");
    EXPECT_EQ(HelpersData{}.ToJson(), R"({"helpers":[]})");
    HelpersData back;
    // Starts at -1 so that the check for 0 also proves the call wrote the count.
    int skipped = -1;
    ASSERT_TRUE(HelpersData::FromJson(data.ToJson(), back, skipped));
    EXPECT_EQ(back.helpers, data.helpers);
    EXPECT_EQ(skipped, 0);
}

TEST(HelpersDataTest, DamagedRecordsReadAsEmptyAndOddEntriesAreSkipped) {
    struct Case {
        const char* text;
        bool readable;
        std::vector<std::string> helpers;
        int skipped;
    };
    // Empty text is a readable record with no helpers, while a wrong shape (a string for the list,
    // a bare array, a cut-off text, nested arrays) refuses the whole record. Inside a good list
    // only the odd entries are dropped: in the second case 3 and null go, so skipped is 2 and Wood
    // and Rock keep their order.
    const Case cases[] = {
        {"", true, {}, 0},
        {"{\"helpers\":[\"Wood\",3,null,\"Rock\"]}", true, {"Wood", "Rock"}, 2},
        {"{\"helpers\":\"Wood\"}", false, {}, 0},
        {"[\"Wood\"]", false, {}, 0},
        {"{\"helpers\":[\"Wo", false, {}, 0},
        {"{\"helpers\":[[[[\"Wood\"]]]]}", false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The leftover entry must be gone afterwards, even when the read is refused.
        HelpersData out{{"stale"}};
        int skipped = 0;
        EXPECT_EQ(HelpersData::FromJson(c.text, out, skipped), c.readable);
        EXPECT_EQ(out.helpers, c.helpers);
        EXPECT_EQ(skipped, c.skipped);
    }
}

// The hiring screen from its shipped template, over the shipped balance tables.
class HelpersShopTest : public ::testing::Test {
protected:
    GameTest::GameTestWorld game;
    Harrowmede::Infrastructure::LevelEvents events;
    UIHelpersShopScreen* screen = nullptr;
    std::vector<const CraftResource*> bought;

    void SetUp() override {
        auto& project = game.world.ProjectContainer();
        project.BindInstance<Game::Infrastructure::IPlayerDataController>(game.data);
        project.BindInstance<const Game::Configs::BalanceConfig>(GameTest::Catalogue().balance());
        project.BindInstance(events);
        screen = game.Spawn("ui/UIHelpersShopScreen").GetComponent<UIHelpersShopScreen>();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->btns.size(), 6u);
        game.Frames(1);
        screen->OnHelperBuy()
            .Subscribe([this](const CraftResource* r) { bought.push_back(r); })
            .AddTo(*screen);
    }
    std::string Price(std::size_t offer) { return screen->btns[offer].sellItemPrice->text(); }
    bool Shown(std::size_t offer) { return screen->btns[offer].btn->gameObject().activeSelf(); }
    // Price of the next helper of an offer when this many are already hired. Past the end of the
    // table the last entry counts: with three entries, 0, 1 and 2 pick their own and 99 picks
    // index 2.
    int BasePrice(std::size_t offer, std::size_t hired) {
        const auto& coins =
            GameTest::Catalogue().balance().HelperPriceFor(screen->btns[offer].resource)->coins;
        return coins[std::min(hired, coins.size() - 1)];
    }
};

TEST_F(HelpersShopTest, PricesRiseWithTheHelpersHiredForTheSameResourceAndStopAtTheLastEntry) {
    screen->OnHelpersInformationUpdate.OnNext({});
    EXPECT_EQ(Price(0), std::to_string(BasePrice(0, 0)));
    EXPECT_EQ(Price(1), std::to_string(BasePrice(1, 0)));
    const std::string wood = screen->btns[0].resource->name;
    screen->OnHelpersInformationUpdate.OnNext({wood});
    EXPECT_EQ(Price(0), std::to_string(BasePrice(0, 1)));
    EXPECT_EQ(Price(1), std::to_string(BasePrice(1, 0)));
    // Twelve hires must already cost as much as 99, which BasePrice clamps to the last entry.
    screen->OnHelpersInformationUpdate.OnNext(std::vector<std::string>(12, wood));
    EXPECT_EQ(Price(0), std::to_string(BasePrice(0, 99)));
}

// The first offer shows without a zone. Loading a level hides the others again, including the one
// just opened.
TEST_F(HelpersShopTest, ZonesOpenTheirOffersAndALevelLoadClosesThemAgain) {
    EXPECT_TRUE(Shown(0));
    for (std::size_t i = 1; i < 6; ++i) EXPECT_FALSE(Shown(i)) << i;
    events.OnBuildingComplete().OnNext(Building::Portal);  // value 10: no offer of its own
    for (std::size_t i = 1; i < 6; ++i) EXPECT_FALSE(Shown(i)) << i;
    events.OnBuildingComplete().OnNext(Building::ZoneStone);
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(Shown(2));
    events.OnLevelLoaded().OnNext();
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Shown(1));
}

TEST_F(HelpersShopTest, BuyingTakesTheCoinsAnnouncesTheHireAndClosesAndTooFewCoinsDoNothing) {
    screen->OnHelpersInformationUpdate.OnNext({});
    const int price = BasePrice(0, 0);
    screen->OpenScreen();
    game.Frames(30);
    // One coin short is the closest refusal: the click must neither announce a hire nor touch the
    // coins.
    game.data.IncrementMoney(price - 1);
    screen->btns[0].btn->onClick.Invoke();
    EXPECT_TRUE(bought.empty());
    EXPECT_EQ(game.data.Money(), price - 1);

    game.data.IncrementMoney(1);  // exactly the price
    screen->btns[0].btn->onClick.Invoke();
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0], screen->btns[0].resource);
    EXPECT_EQ(game.data.Money(), 0);
    game.Frames(60);
    EXPECT_FLOAT_EQ(screen->cg->alpha(), 0.f);
}

}  // namespace
