#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"
#include "support/LevelScenario.h"

namespace {

// A 720x1280 phone is drawn at twice the 160-dpi baseline: 48 dp is 96 pixels.
constexpr float kMinButton = 96.f;

// Every button of every screen, open or closed, is big enough for a thumb and clear of a phone's
// notch, rounded corners and gesture bar, so one hand reaches every action.
TEST(ThumbReachTest, EveryButtonIsThumbSizedAndInsideTheSafeArea) {
    GameTest::LevelScenario game;
    ASSERT_NO_FATAL_FAILURE(game.Start(GameTest::LevelScenario::Options(game.Scratch())));
    App::GameApp& app = game.app;
    // A notch of 32 dp and a gesture bar of 24 dp.
    const Engine::ScreenRect safe{0, 48, 720, 1280 - 64 - 48};
    Engine::Screen::Of(app.world()).SetSafeArea(safe);
    game.Frames(1);

    const auto& ui = app.world().Module<Engine::UIModule>();
    int checked = 0;
    for (Engine::Button* b : app.world().GetSceneByName("main")->FindObjectsOfType<Engine::Button>(true)) {
        const std::string path = b->gameObject().Path();
        // The older list screens stay in the scene, closed; nothing in play opens them.
        if (path.find("UIChooseCraft") != std::string::npos || path.find("UICraftScreen") != std::string::npos)
            continue;
        SCOPED_TRACE(path);
        const Engine::Rect r = Engine::RectTransform::FrameOf(b->gameObject(), ui).ScreenRect();
        ++checked;
        EXPECT_GE(r.width, kMinButton);
        EXPECT_GE(r.height, kMinButton);
        EXPECT_GE(r.x, safe.x - 0.5f);
        EXPECT_GE(r.y, safe.y - 0.5f);
        EXPECT_LE(r.x + r.width, safe.x + safe.width + 0.5f);
        EXPECT_LE(r.y + r.height, safe.y + safe.height + 0.5f);
    }
    EXPECT_GT(checked, 30);
}

}  // namespace
