#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/GameApp.h"
#include "app/HeadlessInput.h"

namespace GameTest {

// The menu covers the game at every start; a player's first tap is on its play button.
inline constexpr const char* kPlayButton = "Menu Canvas/UIMenuScreen/Safe Area/Start";

// Taps play as a finger would and lets the menu fade away.
inline void PressPlay(App::GameApp& app) {
    App::HeadlessInput input(app);
    Engine::Vector2 point;
    std::string error;
    ASSERT_TRUE(input.ScreenPointOf(kPlayButton, point, error)) << error;
    input.Pointer(App::ScriptInput::Phase::Down, point);
    app.Tick(1.f / 60.f);
    input.Pointer(App::ScriptInput::Phase::Up, point);
    for (int i = 0; i < 30; ++i) app.Tick(1.f / 60.f);
}

}  // namespace GameTest
