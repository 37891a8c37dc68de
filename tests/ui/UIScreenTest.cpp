/*
 * Runs a screen's opening and closing fades tick by tick and checks the alpha, the group's touch
 * flags and the events around them. The fixture starts with a closed screen, and its listeners
 * write a snapshot of the group into `seen` the moment an event arrives, so a test can tell what
 * had already changed by then. The default fades last one second, which is 60 ticks of 1/60 s or 4
 * ticks of 0.25 s.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/UITestSupport.h"
#include "ui/UIScreen.h"

using namespace Engine;
using Game::UI::UIScreen;
using ::testing::ElementsAre;

namespace {

// A closed screen with one button, over a canvas laid out in pixels.
class UIScreenTest : public ::testing::Test, public UITest::UIFixture {
protected:
    // Members are initialised in the order they are declared. The group, the screen and the button
    // are added to or under screenObject, so it has to come first.
    GameObject& screenObject = Element("Screen", root, 0, 0, 720, 1280, false);
    CanvasGroup& group = screenObject.AddComponent<CanvasGroup>();
    UIScreen& screen = screenObject.AddComponent<UIScreen>();
    Button& button = Element("Button", screenObject, 100, 100, 200, 100).AddComponent<Button>();
    int clicks = 0;
    // What each event saw: its name, the alpha and whether the group took touches.
    std::vector<std::string> seen;

    UIScreenTest() {
        group.SetAlpha(0);
        group.SetInteractable(false);
        group.SetBlocksRaycasts(false);
        screen.cg = &group;
        button.onClick.AddListener([this] { ++clicks; });
        screen.OnScreenOpen().Subscribe([this] { Note("open"); });
        screen.OnScreenCloseStart().Subscribe([this] { Note("closeStart"); });
        screen.OnScreenClose().Subscribe([this] { Note("close"); });
    }

    // The alpha is cut to four characters, not rounded: 0.25 reads "0.25" and 1 reads "1.00". The
    // note says "on" only when both touch flags are set.
    void Note(const std::string& what) {
        seen.push_back(what + " a=" + std::to_string(group.alpha()).substr(0, 4) +
                       (group.interactable() && group.blocksRaycasts() ? " on" : " off"));
    }
    void Ticks(int n, float seconds) {
        for (int i = 0; i < n; ++i) world.Tick(seconds);
    }
    // Tells whether a tap reached the button by comparing the click count before and after. The
    // point (150, 150) lies inside the button, which starts at (100, 100) and measures 200 by 100.
    bool TapButton() {
        const int before = clicks;
        Tap({150, 150});
        return clicks > before;
    }
};

TEST_F(UIScreenTest, OpeningAnnouncesFirstAndTakesTouchesOnlyOnceFullyShown) {
    screen.OpenScreen();
    EXPECT_THAT(seen, ElementsAre("open a=0.00 off"));
    Ticks(59, 1 / 60.f);
    EXPECT_GT(group.alpha(), 0.9f);
    EXPECT_LT(group.alpha(), 1.f);
    EXPECT_FALSE(TapButton());
    world.Tick(1 / 60.f);
    EXPECT_FLOAT_EQ(group.alpha(), 1.f);
    EXPECT_TRUE(group.interactable());
    EXPECT_TRUE(group.blocksRaycasts());
    EXPECT_TRUE(TapButton());
    EXPECT_EQ(seen.size(), 1u) << "no event at the end of opening";
}

TEST_F(UIScreenTest, ClosingTakesTouchesWhileFadingAndAnnouncesTheEndAfterClearingTheFlags) {
    screen.OpenScreen();
    Ticks(60, 1 / 60.f);
    seen.clear();

    screen.CloseScreen();
    EXPECT_THAT(seen, ElementsAre("closeStart a=1.00 on"));
    Ticks(59, 1 / 60.f);
    EXPECT_GT(group.alpha(), 0.f);
    EXPECT_TRUE(TapButton()) << "a fading screen's buttons still work";
    world.Tick(1 / 60.f);
    EXPECT_THAT(seen, ElementsAre("closeStart a=1.00 on", "close a=0.00 off"));
    EXPECT_FALSE(TapButton());
}

TEST_F(UIScreenTest, DelaysPostponeTheFades) {
    screen.openDelay = 0.5f;
    screen.openDuration = 0.5f;
    screen.OpenScreen();
    Ticks(1, 0.25f);
    EXPECT_FLOAT_EQ(group.alpha(), 0.f);
    // At 0.75 s the delay has used 0.5 s and the fade 0.25 s of its 0.5 s, so t = 0.5 and 1 - (1 -
    // 0.5)^2 = 0.75.
    Ticks(2, 0.25f);
    EXPECT_FLOAT_EQ(group.alpha(), 0.75f);  // halfway through an out-quad
    Ticks(1, 0.25f);
    EXPECT_TRUE(group.interactable());

    screen.closeDelay = 0.5f;
    // With no duration, the close ends on the tick that uses up the delay.
    screen.closeDuration = 0;
    screen.CloseScreen();
    Ticks(1, 0.25f);
    EXPECT_TRUE(group.interactable());
    Ticks(1, 0.25f);
    EXPECT_FALSE(group.interactable());
    EXPECT_EQ(seen.back(), "close a=0.00 off");
}

TEST_F(UIScreenTest, ReopeningDuringAFadeOutRunsBothFadesToTheirEnds) {
    screen.OpenScreen();
    Ticks(4, 0.25f);
    seen.clear();

    screen.CloseScreen();
    // Halfway through an out-quad three quarters of the way is done: 1 - 0.75 = 0.25.
    Ticks(2, 0.25f);
    EXPECT_FLOAT_EQ(group.alpha(), 0.25f);
    screen.OpenScreen();
    Ticks(1, 0.25f);
    EXPECT_GT(group.alpha(), 0.25f) << "the later fade sets the alpha";
    EXPECT_TRUE(group.interactable());

    // The fade-out ends: flags cleared and the close announced although the screen was reopened.
    Ticks(1, 0.25f);
    EXPECT_THAT(seen, ElementsAre("closeStart a=1.00 on", "open a=0.25 on", "close a=0.00 off"));
    // The close event saw alpha 0 because the old fade had just written its end value. The newer
    // fade then wrote its own value in the same tick.
    EXPECT_GT(group.alpha(), 0.7f);
    EXPECT_FALSE(TapButton());

    // The fade-in ends half a second later and takes touches again.
    Ticks(2, 0.25f);
    EXPECT_FLOAT_EQ(group.alpha(), 1.f);
    EXPECT_TRUE(group.interactable());
    EXPECT_TRUE(group.blocksRaycasts());
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(UIScreenTest, OpeningAnOpenScreenAndClosingAClosedOneRepeatTheirSteps) {
    screen.OpenScreen();
    Ticks(4, 0.25f);
    // Cleared by hand, so that finding it set again proves the second opening ran to its end.
    group.SetInteractable(false);
    screen.OpenScreen();
    Ticks(2, 0.25f);
    // The second fade starts from the current alpha. Had it started from 0, the alpha would be
    // 0.75 here.
    EXPECT_FLOAT_EQ(group.alpha(), 1.f);
    Ticks(2, 0.25f);
    EXPECT_TRUE(group.interactable());

    screen.CloseScreen();
    Ticks(4, 0.25f);
    screen.CloseScreen();
    // The second close takes its full second although the alpha is already 0, so at 0.75 s only
    // the first one has announced its end.
    Ticks(3, 0.25f);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "close a=0.00 off"), 1);
    Ticks(1, 0.25f);
    EXPECT_THAT(seen, ElementsAre("open a=0.00 off", "open a=1.00 off", "closeStart a=1.00 on",
                                  "close a=0.00 off", "closeStart a=0.00 off", "close a=0.00 off"));
}

TEST_F(UIScreenTest, ADestroyedScreenStopsItsFade) {
    screen.CloseScreen();
    world.Destroy(screen);
    world.Tick(0.25f);
    // Two more seconds are well past the end of the fade, so a close event would have arrived by
    // now.
    Ticks(8, 0.25f);
    EXPECT_THAT(seen, ElementsAre("closeStart a=0.00 off"));
}

TEST_F(UIScreenTest, AScreenWithoutAGroupWarnsAndStillAnnounces) {
    LogCapture log;
    GameObject& bare = scene.CreateObject("Bare");
    UIScreen& lone = bare.AddComponent<UIScreen>();
    int closes = 0;
    lone.OnScreenClose().Subscribe([&] { ++closes; });
    lone.CloseScreen();
    lone.CloseScreen();
    EXPECT_EQ(log.Warnings().size(), 1u);
    EXPECT_TRUE(log.Contains("screen Bare has no canvas group"));
    Ticks(4, 0.25f);
    EXPECT_EQ(closes, 2);
}

}  // namespace
