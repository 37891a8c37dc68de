#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"
#include "support/LevelScenario.h"
#include "support/ScratchDir.h"
#include "ui/UIScreen.h"

namespace {

constexpr const char* kHand = "Level/Tutorial/Canvas/Hand";

// A fresh install on the first level: the tutorial is showing its first step (its line and its hand,
// which points at the HUD and later into the tool workbench).
class TutorialOverlayOrderTest : public ::testing::Test {
protected:
    Engine::LogCapture quiet;  // a fresh save's default-items warnings
    ScratchDir scratch{"blockstead-overlay"};
    GameTest::LevelScenario game;
    Engine::GameObject* hand = nullptr;

    void SetUp() override {
        game.Start(GameTest::LevelScenario::Options(scratch.path()));
        game.FindPlayer();
        hand = game.Level().Find(kHand);
        ASSERT_NE(hand, nullptr) << "the first level shows the tutorial";
        game.PressPlay();
        game.Seconds(1);
    }

    void Ticks(int n) { game.Frames(n); }
    App::GameApp& app = game.app;
    Engine::UIModule& Ui() { return app.world().Module<Engine::UIModule>(); }
    Engine::GameObject& MainObject(const std::string& path) {
        Engine::GameObject* o = app.world().GetSceneByName("main")->Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }

    // Puts the shown hand over a screen point, as the tutorial does when it points at a button, and
    // gives back what is drawn on top there. The layout is read at once, before the tutorial's own
    // next frame moves the hand back to its step's target.
    const Engine::GameObject* TopmostWithHandAt(Engine::Vector2 point) {
        hand->GetComponent<Engine::CanvasGroup>()->SetAlpha(1.f);
        auto* rect = hand->GetComponent<Engine::RectTransform>();
        rect->SetAnchoredPosition({});
        const Engine::Vector2 centre = Engine::RectTransform::FrameOf(*hand, Ui()).ScreenRect().center();
        const Engine::Vector2 scale = Engine::RectTransform::FrameOf(*hand, Ui()).scale;
        rect->SetAnchoredPosition({(point.x - centre.x) / scale.x, (point.y - centre.y) / scale.y});
        const Engine::GameObject* top = nullptr;
        bool handCovers = false;
        for (const Engine::UIDrawItem& item : Ui().BuildDrawList()) {
            if (item.color.a <= 0.f || !item.rect.Contains(point)) continue;
            top = &item.graphic->gameObject();
            handCovers = handCovers || top == hand;
        }
        EXPECT_TRUE(handCovers) << "the hand was not drawn over the point";
        return top;
    }
};

// A shop, the pause screen or any other screen that takes the whole game's attention is drawn over
// the tutorial: the hand may never hide one of its buttons.
TEST_F(TutorialOverlayOrderTest, ModalScreensDrawOverTheTutorialsHand) {
    const char* screens[] = {"Canvas/UIMarketScreen",      "Canvas/UISpecialShopScreen", "Canvas/UIGoldFactoryScreen",
                             "Canvas/UIHelpersShopScreen", "Canvas/UIArmorCraftScreen",  "Canvas/UIPauseScreen",
                             "Canvas/UISettingsScreen"};
    for (const char* path : screens) {
        Engine::GameObject& screen = MainObject(path);
        auto* ui = screen.GetComponent<Game::UI::UIScreen>();
        ASSERT_NE(ui, nullptr) << path;
        ui->OpenScreen();
        Ticks(60);
        std::vector<Engine::Button*> buttons = screen.GetComponentsInChildren<Engine::Button>();
        ASSERT_FALSE(buttons.empty()) << path;
        for (Engine::Button* button : buttons) {
            const Engine::Vector2 centre =
                Engine::RectTransform::FrameOf(button->gameObject(), Ui()).ScreenRect().center();
            const Engine::GameObject* top = TopmostWithHandAt(centre);
            ASSERT_NE(top, nullptr) << path;
            EXPECT_TRUE(top->transform().IsChildOf(screen.transform()))
                << path << ": \"" << top->Path() << "\" is drawn over \"" << button->gameObject().Path() << "\"";
        }
        ui->CloseScreen();
        Ticks(60);
    }
}

// The crafting steps point into the tool workbench, so there the hand stays on top.
TEST_F(TutorialOverlayOrderTest, TheHandStaysOverTheToolWorkbench) {
    Engine::GameObject& bench = MainObject("Canvas/UIToolCraftScreen");
    bench.GetComponent<Game::UI::UIScreen>()->OpenScreen();
    Ticks(60);
    for (Engine::Button* button : bench.GetComponentsInChildren<Engine::Button>()) {
        const Engine::Vector2 centre =
            Engine::RectTransform::FrameOf(button->gameObject(), Ui()).ScreenRect().center();
        EXPECT_EQ(TopmostWithHandAt(centre), hand) << button->gameObject().Path();
    }
}

}  // namespace
