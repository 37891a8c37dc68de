/*
 * Exercises the gameplay screen in a headless world: its opening at level start, the potion
 * countdown, the bars that follow characters, and the row of tool buttons. The fixture creates the
 * screen and finds its tool panel before each test body runs, and counts the timer's end events
 * from then on. Tests act through level events, the inventory, characters and button clicks, then
 * step frames and read the widgets. Much of the behaviour is settled frame by frame, so the exact
 * number of frames run is part of what is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/CharacterController.h"
#include "data/Tool.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "ui/CharacterInfoBar.h"
#include "ui/ScreensTestWorld.h"
#include "ui/ToolPanel.h"
#include "ui/UIGamePlayScreen.h"

namespace {

using Game::Scripts::Character::CharacterController;
using Game::Scripts::Character::CharacterData;
using Game::Scripts::Craft::Tool;
using Game::Scripts::Craft::ToolType;
using Game::Scripts::UI::CharacterInfoBar;
using Game::UI::UIGamePlayScreen;

class UIGamePlayScreenTest : public ::testing::Test, public ScreensTest::ScreensTestWorld {
protected:
    // These members initialise in the order written: the panel is looked up inside the screen, and
    // the subscription needs both the screen and a zeroed counter. Screen has already run one
    // frame by then, so an end published in that frame is not counted.
    UIGamePlayScreen& screen = Screen<UIGamePlayScreen>("ui/UIGamePlayScreen");
    ToolPanel& panel = At<ToolPanel>(screen, "Safe Area/Tools");
    int timerEnds = 0;
    Engine::Subscription timerSub = screen.OnTimerEnd().Subscribe([this] { ++timerEnds; });

    // The object is called Zombie whichever part it plays; the flag given to AddBar is what makes
    // a bar an enemy's. The default data is set before the character is returned, so it has its
    // figures when a bar is added.
    CharacterController& MakeCharacter(Engine::Vector3 at = {}) {
        Engine::GameObject& o = game.world.CreateObject("Zombie");
        o.transform().SetPosition(at);
        auto& c = o.AddComponent<CharacterController>();
        c.SetupDefaultData();
        return c;
    }
    // Keeps the order in which the panel holds its buttons, so comparing the result checks the
    // order as well as the set.
    std::vector<ToolType> ButtonTypes() {
        std::vector<ToolType> out;
        for (const auto& [type, button] : panel.btns) out.push_back(type);
        return out;
    }
    // The icon is the Image on the button's first child, while the tint read by ColourOf is on the
    // button itself. A change to the button's children can break this lookup alone.
    std::string IconOn(ToolType type) {
        return panel.ButtonOf(type)
            ->transform()
            .GetChild(0)
            .gameObject()
            .GetComponent<Engine::Image>()
            ->sprite();
    }
    Engine::Color ColourOf(ToolType type) {
        return panel.ButtonOf(type)->GetComponent<Engine::Image>()->color();
    }
    const Tool& T(const char* name) { return game.ToolNamed(name); }
};

TEST_F(UIGamePlayScreenTest, OpensAtLevelStart) {
    const Engine::CanvasGroup& group = *screen.cg;
    EXPECT_EQ(group.alpha(), 0.f);
    events.OnLevelStart().OnNext();
    Seconds(1.f);
    EXPECT_EQ(group.alpha(), 1.f);
    EXPECT_TRUE(group.interactable());
}

TEST_F(UIGamePlayScreenTest, ThePotionTimerRunsFortySecondsThenEndsEveryFrame) {
    Engine::Slider& timer = *screen.timer;
    // The scene starts the timer empty and hidden, so the end is published from the first frame.
    EXPECT_FALSE(timer.gameObject().activeSelf());
    // The slider is still hidden here, which shows that the countdown does not depend on its
    // object being active.
    game.Frames(1);
    EXPECT_EQ(timerEnds, 1);

    screen.ResetBar();
    EXPECT_TRUE(timer.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(timer.maxValue(), 40.f);
    EXPECT_FLOAT_EQ(timer.value(), 40.f);
    // Drops the end counted before the reset, so the counts below belong to this run alone.
    timerEnds = 0;
    // 40 seconds are 2400 frames; after 2399 of them one frame's worth, 1/60 of a second, is left
    // and no end may have been published.
    game.Frames(60 * 40 - 1);
    EXPECT_EQ(timerEnds, 0);
    EXPECT_NEAR(timer.value(), 1.f / 60.f, 1e-3f);
    game.Frames(1);
    EXPECT_EQ(timerEnds, 1);
    // One end from the frame that reached zero plus three more makes four.
    game.Frames(3);
    EXPECT_EQ(timerEnds, 4) << "again in every frame at zero";

    screen.HideBar();
    EXPECT_FALSE(timer.gameObject().activeSelf());
    game.Frames(1);
    EXPECT_EQ(timerEnds, 5) << "hidden or not, the countdown runs";
}

TEST_F(UIGamePlayScreenTest, BarsShowTheirCharacterAndGoWithItOrAtTheNextLevelLoad) {
    CharacterController& zombie = MakeCharacter();
    CharacterController& player = MakeCharacter({4, 0, 0});
    player.SetupCustomData({10, 3, 10, 3, 0});  // armour on before the bar exists
    CharacterInfoBar* enemyBar = screen.AddBar(zombie, true);
    CharacterInfoBar* playerBar = screen.AddBar(player, false);
    ASSERT_TRUE(enemyBar && playerBar);
    EXPECT_FLOAT_EQ(playerBar->armor->maxValue(), 3.f) << "a new bar shows its character as it stands";
    EXPECT_FLOAT_EQ(playerBar->armor->value(), 3.f);
    // The raw pointers dangle once a bar is destroyed; these references turn false instead, so the
    // test can ask whether a bar still exists.
    Engine::Ref<CharacterInfoBar> enemyRef(enemyBar), playerRef(playerBar);
    EXPECT_EQ(enemyBar->target.Get(), &zombie.transform());

    // An enemy shows a lone health bar, centred.
    EXPECT_FALSE(enemyBar->armor->gameObject().activeSelf());
    EXPECT_EQ(enemyBar->hp->GetComponent<Engine::RectTransform>()->anchoredPosition().x, 0.f);
    EXPECT_TRUE(playerBar->armor->gameObject().activeSelf());

    player.GetDamage(20.f, ToolType::Sword, nullptr);  // 3 armour, then 17 through to 10 hit points
    EXPECT_FLOAT_EQ(playerBar->hp->maxValue(), 10.f);
    // 10 - 17 would be -7, but the bar stops at zero.
    EXPECT_FLOAT_EQ(playerBar->hp->value(), 0.f);
    EXPECT_FLOAT_EQ(playerBar->armor->maxValue(), 3.f);
    EXPECT_FLOAT_EQ(playerBar->armor->value(), 0.f);

    game.world.Destroy(zombie.gameObject());
    // The bar is not destroyed by the test itself: it has two frames to go after its character has
    // gone.
    game.Frames(2);
    EXPECT_FALSE(enemyRef) << "gone with its enemy";
    EXPECT_TRUE(playerRef);

    events.OnLevelLoaded().OnNext();
    game.Frames(1);
    EXPECT_FALSE(playerRef) << "gone at the level load";
}

TEST_F(UIGamePlayScreenTest, ABarFollowsAboveItsCharacterAndHidesWhenFarOffScreen) {
    Engine::GameObject& camObject = game.world.CreateObject("Camera");
    // Ten up and ten back, looking at the origin: a character at the origin is in the middle of
    // the view, and one at z = -30 is behind the camera.
    camObject.transform().SetPosition({0, 10, -10});
    camObject.transform().LookAt({0, 0, 0});
    Engine::Camera& cam = camObject.AddComponent<Engine::Camera>();
    CharacterController& player = MakeCharacter();
    CharacterInfoBar& bar = *screen.AddBar(player, false);
    game.Frames(2);

    // Worked out anew at each call, so it follows the character when the test moves it. The bar's
    // dy lifts the point in world units before it is projected.
    auto goal = [&] {
        return cam.WorldToScreenPoint(player.transform().position() + Engine::Vector3{0, bar.dy, 0});
    };
    auto at = [&] { return bar.GetComponent<Engine::RectTransform>()->position(); };
    EXPECT_NEAR(at().x, goal().x, 1.f);
    EXPECT_NEAR(at().y, goal().y, 1.f);

    // It eases toward a moved character rather than jumping.
    player.transform().SetPosition({3, 0, 0});
    game.Frames(1);
    // The bar starts at x = 360, the middle of the 720-pixel screen. After one frame it must have
    // left there by more than a pixel and still be more than a pixel short of the goal.
    EXPECT_GT(at().x, 360.f + 1.f);
    EXPECT_LT(at().x, goal().x - 1.f);
    game.Frames(60);
    EXPECT_NEAR(at().x, goal().x, 1.f);
    EXPECT_TRUE(bar.hp->gameObject().activeSelf());

    // Behind the camera: both bars hidden; back in view, both shown again.
    player.transform().SetPosition({0, 0, -30});
    game.Frames(60);
    EXPECT_FALSE(bar.hp->gameObject().activeSelf());
    EXPECT_FALSE(bar.armor->gameObject().activeSelf());
    player.transform().SetPosition({0, 0, 0});
    game.Frames(60);
    EXPECT_TRUE(bar.hp->gameObject().activeSelf());
    EXPECT_TRUE(bar.armor->gameObject().activeSelf());
}

TEST_F(UIGamePlayScreenTest, TheToolPanelHasOneButtonPerOwnedTypeInAxePickSwordOrder) {
    events.OnLevelStart().OnNext();
    game.Frames(1);
    EXPECT_TRUE(panel.btns.empty()) << "no tools, no buttons";

    game.inventory.SetAvailableTools({&T("Wooden Axe")});
    game.inventory.SetCurrentTool(&T("Wooden Axe"));
    EXPECT_EQ(ButtonTypes(), (std::vector<ToolType>{ToolType::Axe}));

    // Crafted sword first, axe second: still Axe, then Sword.
    game.inventory.SetAvailableTools({&T("Wooden Sword"), &T("Wooden Axe")});
    game.inventory.SetCurrentTool(&T("Wooden Sword"));
    EXPECT_EQ(ButtonTypes(), (std::vector<ToolType>{ToolType::Axe, ToolType::Sword}));
    // The btns list is right at once, but the children are counted only after a frame. If the
    // earlier row's one button were still there, the count would be 3.
    game.Frames(1);
    EXPECT_EQ(panel.transform().childCount(), 2) << "the old row is gone";
}

TEST_F(UIGamePlayScreenTest, AButtonShowsAndSelectsTheBestToolOfItsType) {
    events.OnLevelStart().OnNext();
    const Tool& weak = T("Iron Axe");       // damage 3
    const Tool& strong = T("Diamond Axe");  // damage 6
    game.inventory.SetAvailableTools({&weak, &strong, &T("Wooden Pick")});
    game.inventory.SetCurrentTool(&weak);
    // The weak axe is the current tool, so the icon follows the best damage of the type and not
    // what is in hand.
    EXPECT_EQ(IconOn(ToolType::Axe), strong.icon);

    panel.ButtonOf(ToolType::Axe)->onClick.Invoke();
    EXPECT_EQ(game.inventory.CurrentTool(), &strong);
    // White marks the type of the current tool and half grey the others; selecting the pick below
    // swaps the two.
    EXPECT_EQ(ColourOf(ToolType::Axe), (Engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(ColourOf(ToolType::Pick), (Engine::Color{0.5f, 0.5f, 0.5f, 1}));
    panel.ButtonOf(ToolType::Pick)->onClick.Invoke();
    EXPECT_EQ(game.inventory.CurrentTool(), &T("Wooden Pick"));
    EXPECT_EQ(ColourOf(ToolType::Axe), (Engine::Color{0.5f, 0.5f, 0.5f, 1}));

    // Equal damage: the one owned first. A twin of the strong axe owned before it wins.
    static Tool twin = strong;
    // Only the icon differs from the strong axe, so the damage ties and the icon tells which of
    // the two won.
    twin.icon = "item_golden_axe";
    game.inventory.SetAvailableTools({&weak, &twin, &strong, &T("Wooden Pick")});
    // The current tool is not set again after this change of tools, so the test asks for the
    // update itself.
    panel.UpdateToolButtons();
    EXPECT_EQ(IconOn(ToolType::Axe), "item_golden_axe");
}

}  // namespace
