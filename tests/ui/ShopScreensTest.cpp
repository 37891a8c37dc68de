/*
 * Drives the market, the gold factory and the potion shop by invoking their buttons' click events,
 * then reads the results back from the inventory, the coins and the screens. Goods are given and
 * taken through the fixture, which also keeps one gameplay screen bound in the project container,
 * because its timer decides when a potion ends. The market and the potion shop judge their buttons
 * when they open, so a test sets up stock or money first and opens the screen after. Time moves
 * only when a test runs frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/ScreensTestWorld.h"
#include "ui/UIGamePlayScreen.h"
#include "ui/UIGoldFactoryScreen.h"
#include "ui/UIMarketScreen.h"
#include "ui/UISpecialShopScreen.h"

namespace {

using Game::UI::PotionType;
using Game::UI::UIGamePlayScreen;
using Game::UI::UIGoldFactoryScreen;
using Game::UI::UIMarketScreen;
using Game::UI::UISpecialShopScreen;

// The shipped shop screens beside the gameplay screen whose timer ends the potions.
class ShopScreensTest : public ::testing::Test, public ScreensTest::ScreensTestWorld {
protected:
    // Initialised after the base class has built the world and bound in the same expression, so
    // the gameplay screen is in the container before a test body creates a shop.
    UIGamePlayScreen& gameplay = Bound(Screen<UIGamePlayScreen>("ui/UIGamePlayScreen"));

    UIGamePlayScreen& Bound(UIGamePlayScreen& s) {
        game.world.ProjectContainer().BindInstance(s);
        return s;
    }
    void Give(const char* resource, int units) {
        for (int i = 0; i < units; ++i) game.inventory.AddItem(&game.Resource(resource));
    }
    // Empties the resource whatever the starting stock was, so that a following Give leaves an
    // exact count.
    void Take(const char* resource) {
        while (game.Units(resource) > 0) game.inventory.RemoveItem(&game.Resource(resource));
    }
    // The row must exist in the template: the object and its button are dereferenced without a
    // check.
    static Engine::Button& Row(Game::UI::UIScreen& screen, const std::string& row) {
        return *screen.gameObject()
                    .Find("Safe Area/Panel/" + row + "/Button")
                    ->GetComponent<Engine::Button>();
    }
    static std::string TextAt(Game::UI::UIScreen& screen, const std::string& path) {
        return screen.gameObject().Find("Safe Area/Panel/" + path)->GetComponent<Engine::Text>()->text();
    }
    // Runs 30 frames after the opening, so callers see the buttons as this opening judged them.
    void Open(Game::UI::UIScreen& screen) {
        screen.OpenScreen();
        Seconds(0.5f);
    }
};

TEST_F(ShopScreensTest, TheMarketSellsBundlesItsButtonsJudgedAtOpening) {
    auto& market = Screen<UIMarketScreen>("ui/UIMarketScreen");
    // Labels come from the catalogue and the balance tables: wood goes 5 for 1 coin.
    EXPECT_EQ(TextAt(market, "Wood/Name"), "Wood");
    EXPECT_EQ(TextAt(market, "Wood/Button/Price"), "1");
    EXPECT_EQ(TextAt(market, "Wood/Sub/Value"), "5");

    Take("Wood");
    Give("Wood", 5);  // exactly one bundle
    Open(market);
    Engine::Button& wood = Row(market, "Wood");
    EXPECT_TRUE(wood.interactable());
    EXPECT_FALSE(Row(market, "Rock").interactable()) << "none held at all";

    // One bundle goes out and one coin comes in: 5 - 5 = 0 wood, 0 + 1 = 1 coin.
    wood.onClick.Invoke();
    EXPECT_EQ(game.Units("Wood"), 0);
    EXPECT_EQ(game.data.Money(), 1);
    EXPECT_TRUE(wood.interactable()) << "judged again only at the next opening";
    // The button is still interactable with no wood left, so it is the sale itself that has to
    // refuse.
    wood.onClick.Invoke();
    EXPECT_EQ(game.data.Money(), 1) << "a second click pays nothing";

    // The stock was at zero, so this makes exactly four, and the next opening judges the button
    // afresh.
    Give("Wood", 4);
    Open(market);
    EXPECT_FALSE(wood.interactable()) << "four is short of a bundle";
}

TEST_F(ShopScreensTest, TheGoldFactorySellsOneUnitPerClickAtItsButtonsPrice) {
    auto& factory = Screen<UIGoldFactoryScreen>("ui/UIGoldFactoryScreen");
    // The price is read from the screen, so the sums below hold for whatever the template charges.
    const int cost = factory.btns[0].cost;
    ASSERT_EQ(factory.btns[0].Resource, &game.Resource("Gold"));
    EXPECT_EQ(TextAt(factory, "Gold/Button/Price"), std::to_string(cost));

    Give("Gold", 2);
    Open(factory);
    Engine::Button& gold = Row(factory, "Gold");
    gold.onClick.Invoke();
    EXPECT_EQ(game.Units("Gold"), 1);
    EXPECT_EQ(game.data.Money(), cost);
    // Of these two clicks the first sells the last unit and the second finds none, which leaves
    // the money at twice the price.
    gold.onClick.Invoke();
    gold.onClick.Invoke();
    EXPECT_EQ(game.Units("Gold"), 0);
    EXPECT_EQ(game.data.Money(), 2 * cost) << "nothing to sell, nothing paid";
    EXPECT_TRUE(gold.interactable()) << "never disabled";
}

TEST_F(ShopScreensTest, APotionWithExactlyTheMoneyLeavesNoneAndClosesTheShop) {
    auto& shop = Screen<UISpecialShopScreen>("ui/UISpecialShopScreen");
    std::vector<PotionType> announced;
    auto sub = shop.OnPotionBuy().Subscribe([&](PotionType p) { announced.push_back(p); });
    EXPECT_EQ(TextAt(shop, "Speed/Button/Price"), "10");

    // Nine coins against a price of ten, then one more to meet it exactly. The shop is opened
    // again after the top-up because the button keeps its earlier verdict until then.
    game.data.IncrementMoney(9);
    Open(shop);
    EXPECT_FALSE(Row(shop, "Speed").interactable()) << "one coin short";
    game.data.IncrementMoney(1);
    Open(shop);
    ASSERT_TRUE(Row(shop, "Speed").interactable());
    EXPECT_FALSE(Row(shop, "Mining").interactable());

    int closed = 0;
    // Subscribed after both openings and just before the purchase, so the one close counted is the
    // purchase's own.
    auto closeSub = shop.OnScreenCloseStart().Subscribe([&] { ++closed; });
    Row(shop, "Speed").onClick.Invoke();
    EXPECT_EQ(game.data.Money(), 0);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(announced, (std::vector<PotionType>{PotionType::Speed}));
    EXPECT_EQ(shop.potionType, PotionType::Speed);
    EXPECT_FLOAT_EQ(shop.scale, 2.f);
    EXPECT_TRUE(gameplay.timer->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(gameplay.timer->value(), 40.f);

    // The end comes with the timer, once.
    Seconds(40.f);
    // The gameplay timer publishes its end in every frame it stands at zero. These extra frames
    // show that the shop still announces None only once for one purchase.
    game.Frames(5);
    EXPECT_EQ(announced, (std::vector<PotionType>{PotionType::Speed, PotionType::None}));
    EXPECT_EQ(shop.potionType, PotionType::None);
    EXPECT_FLOAT_EQ(shop.scale, 1.f);
    EXPECT_FALSE(gameplay.timer->gameObject().activeSelf());
}

TEST_F(ShopScreensTest, TwoPurchasesBeforeTheEndEndTogetherAndAnnounceItTwice) {
    auto& shop = Screen<UISpecialShopScreen>("ui/UISpecialShopScreen");
    std::vector<PotionType> announced;
    auto sub = shop.OnPotionBuy().Subscribe([&](PotionType p) { announced.push_back(p); });
    game.data.IncrementMoney(100);

    Open(shop);
    Row(shop, "Speed").onClick.Invoke();
    // Uses up 30 of the first potion's 40 seconds, so without a restart the timer would end about
    // ten seconds from here.
    Seconds(30.f);
    Open(shop);
    Row(shop, "Attack").onClick.Invoke();  // restarts the timer, replaces the potion
    EXPECT_EQ(shop.potionType, PotionType::Attack);
    // 100 - 10 for Speed - 20 for Attack = 70; the replaced potion is not refunded.
    EXPECT_EQ(game.data.Money(), 70);
    // Leaves about one second of the restarted 40, and the two seconds after the next check carry
    // it past zero.
    Seconds(39.f);
    EXPECT_EQ(announced.size(), 2u) << "the restarted timer has not run out";
    Seconds(2.f);
    // The shared timer runs out once, yet None arrives once for each purchase, so a listener must
    // tolerate the repeat.
    EXPECT_EQ(announced, (std::vector<PotionType>{PotionType::Speed, PotionType::Attack, PotionType::None,
                                                  PotionType::None}));
}

}  // namespace
