#include <gtest/gtest.h>

#include <vector>

#include "app/PointerRouter.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Joystick.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace {

using Engine::Vector2;

// A button-like image that counts the presses and clicks it gets.
class Counter : public Engine::Component,
                public Engine::IPointerDownHandler,
                public Engine::IPointerClickHandler {
public:
    int downs = 0, clicks = 0;
    void OnPointerDown(const Engine::PointerEventData&) override { ++downs; }
    void OnPointerClick(const Engine::PointerEventData&) override { ++clicks; }
};

class PointerRouterTest : public ::testing::Test {
protected:
    Engine::World world{1};
    Engine::Scene& scene = world.CreateScene("UI");
    Engine::ScreenJoystick stick;
    App::PointerRouter router{world.Module<Engine::EventSystem>(), stick};
    Counter* button = nullptr;
    const Vector2 screen{720, 1280};

    void SetUp() override {
        Engine::Screen::Of(world).SetSize(720, 1280);
        Engine::GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Engine::Canvas>().SetScaleMode(Engine::CanvasScaleMode::ConstantPixelSize);
        // A button in the bottom-left corner, on the stick's side of the screen.
        Engine::GameObject& b = scene.CreateObject("Button", &canvas.transform());
        auto& rt = b.AddComponent<Engine::RectTransform>();
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({0, 0});
        rt.SetPivot({0, 0});
        rt.SetAnchoredPosition({20, 20});
        rt.SetSizeDelta({100, 100});
        b.AddComponent<Engine::Image>();
        button = &b.AddComponent<Counter>();
    }
};

TEST_F(PointerRouterTest, APressOnTheUiIsTheUisEvenOnTheSticksSide) {
    router.Down(0, {60, 60}, screen);
    router.Move(0, {80, 300});
    EXPECT_FALSE(stick.held());
    EXPECT_EQ(stick.Direction(), Vector2{});
    router.Up(0, {60, 60});
    EXPECT_EQ(button->downs, 1);
}

TEST_F(PointerRouterTest, APressBesideTheUiTakesTheStickAndItsMovesNeverReachTheUi) {
    router.Down(App::PointerRouter::kMouse, {300, 400}, screen);
    ASSERT_TRUE(stick.held());
    router.Move(App::PointerRouter::kMouse, {300, 400 + stick.radius()});
    EXPECT_NEAR(stick.Direction().y, 1, 1e-4f);
    router.Move(App::PointerRouter::kMouse, {60, 60});  // dragged over the button
    router.Up(App::PointerRouter::kMouse, {60, 60});
    EXPECT_FALSE(stick.held());
    EXPECT_EQ(button->downs, 0);
    EXPECT_EQ(button->clicks, 0);

    // A second finger taps the button while the first holds the stick.
    router.Down(0, {300, 400}, screen);
    router.Down(1, {60, 60}, screen);
    router.Up(1, {60, 60});
    EXPECT_TRUE(stick.held());
    EXPECT_EQ(button->clicks, 1);
}

TEST_F(PointerRouterTest, LosingFocusLetsGoOfEverything) {
    router.Down(0, {300, 400}, screen);
    stick.SetKeyAxis({1, 0});
    router.Down(1, {60, 60}, screen);
    router.CancelAll();
    EXPECT_FALSE(stick.held());
    EXPECT_EQ(stick.Direction(), Vector2{});
    router.Up(1, {60, 60});  // the lift after the cancel clicks nothing
    EXPECT_EQ(button->clicks, 0);
}

}  // namespace

namespace {

TEST_F(PointerRouterTest, LeftHandedPlayTakesTheStickOnTheRightHalfOnly) {
    stick.onRightSide = true;
    struct Case {
        Vector2 at;
        bool stick;
    };
    const Case cases[] = {
        {{300, 400}, false},  // the left half is the UI's and the world's now
        {{359, 400}, false},
        {{360, 400}, true},   // the right half, from its first pixel...
        {{719, 1279}, true},  // ...to the far corner
        {{60, 60}, false},    // a button stays a button
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
        router.Down(0, c.at, screen);
        EXPECT_EQ(stick.held(), c.stick);
        router.Up(0, c.at);
        EXPECT_FALSE(stick.held());
    }
    // The stick follows the finger on the right just as it does on the left.
    router.Down(0, {600, 400}, screen);
    router.Move(0, {600 - stick.radius(), 400});
    EXPECT_NEAR(stick.Direction().x, -1, 1e-4f);
    router.Up(0, {600 - stick.radius(), 400});
    EXPECT_EQ(button->downs, 1);
}

}  // namespace
