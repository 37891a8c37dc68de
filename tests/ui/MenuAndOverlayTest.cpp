/*
 * Checks the timing of the menu and the tutorial overlay on a small UI built by hand. MakeScreen
 * puts a canvas group and a screen on one element; the tests then tap or call the screen and step
 * the world in frames of a sixtieth of a second. They read back the group's state and the moments
 * at which events arrive.
 */
#include <gtest/gtest.h>

#include "engine/di/Container.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITestSupport.h"
#include "game/LevelEvents.h"
#include "ui/TutorialScreen.h"
#include "ui/UIMenuScreen.h"

using namespace Engine;

namespace {

class MenuAndOverlayTest : public ::testing::Test, public UITest::UIFixture {
protected:
    void Ticks(float seconds) {
        // Adding a half before the cast rounds to the nearest frame, so 2.1 seconds gives 126
        // frames even if the float product falls just short.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) world.Tick(1 / 60.f);
    }
    template <class Screen>
    Screen& MakeScreen(const char* name, bool open) {
        GameObject& o = Element(name, root, 0, 0, 720, 1280, false);
        auto& group = o.AddComponent<CanvasGroup>();
        // The three group settings must agree: a closed screen is invisible, takes no input and
        // lets touches through.
        group.SetAlpha(open ? 1 : 0);
        group.SetInteractable(open);
        group.SetBlocksRaycasts(open);
        auto& screen = o.AddComponent<Screen>();
        screen.cg = &group;
        screen.openDuration = 0.25f;
        screen.closeDuration = 0.25f;
        return screen;
    }
};

TEST_F(MenuAndOverlayTest, PlayStartsTheLevelAtOnceWhileTheMenuFadesAway) {
    Harrowmede::Infrastructure::LevelEvents events;
    world.ProjectContainer().BindInstance(events);
    auto& menu = MakeScreen<Game::UI::UIMenuScreen>("Menu", true);
    menu.startBtn = &Element("Play", menu.gameObject(), 200, 400, 320, 140).AddComponent<Button>();
    world.ProjectContainer().Inject(menu);
    // Starts at -1, so the check also fails if the event never comes.
    float alphaAtStart = -1;
    events.OnLevelStart().Subscribe([&] { alphaAtStart = menu.cg->alpha(); });
    world.Tick(1 / 60.f);

    // The centre of the button: 200 + 320 / 2 and 400 + 140 / 2.
    Tap({360, 470});
    EXPECT_FLOAT_EQ(alphaAtStart, 1.f);  // published before the fade moved
    Ticks(0.5f);
    EXPECT_FLOAT_EQ(menu.cg->alpha(), 0.f);
    EXPECT_FALSE(menu.cg->blocksRaycasts());
}

TEST_F(MenuAndOverlayTest, EachOpeningOfTheOverlayClosesItFourSecondsLater) {
    auto& overlay = MakeScreen<Game::UI::TutorialScreen>("Overlay", false);
    overlay.text = &Element("Line", overlay.gameObject(), 0, 1000, 720, 90).AddComponent<Text>();
    overlay.hand = Element("Hand", overlay.gameObject(), 0, 0, 100, 100).GetComponent<RectTransform>();
    int closings = 0;
    overlay.OnScreenCloseStart().Subscribe([&] { ++closings; });
    world.Tick(1 / 60.f);

    overlay.DoText("Tap here");
    overlay.DoFinger(Element("Target", root, 500, 200, 100, 100).GetComponent<RectTransform>());
    overlay.OpenScreen();
    Ticks(2);
    overlay.OpenScreen();  // again, within the four seconds
    // Now 4.1 seconds after the first opening but only 2.1 after the second, so one closing is
    // due.
    Ticks(2.1f);
    EXPECT_EQ(closings, 1);  // four seconds after the first opening
    Ticks(2);
    EXPECT_EQ(closings, 2);  // and again four seconds after the second
    // Twice the closing time of 0.25 seconds, so the fade is over when the line and the hand are
    // checked.
    Ticks(0.5f);
    EXPECT_FALSE(overlay.text->gameObject().activeSelf());
    EXPECT_FALSE(overlay.hand->gameObject().activeSelf());
}

}  // namespace
