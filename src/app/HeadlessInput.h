#pragma once

#include "app/HeadlessScript.h"

namespace App {

class GameApp;

// A script's inputs delivered the way a person's are: the stick through the game's joystick service,
// fingers through the UI event system.
class HeadlessInput final : public ScriptInput {
public:
    static constexpr int kFingerId = 0;

    explicit HeadlessInput(GameApp& app) : app_(&app) {}

    void SetJoystick(Engine::Vector2 direction) override;
    // Looks the path up in every open scene, the first one (the main scene) first.
    bool ScreenPointOf(const std::string& path, Engine::Vector2& point, std::string& error) override;
    void Pointer(Phase phase, Engine::Vector2 point) override;
    void Back() override;
    // Losing focus also makes every save durable, as the window does.
    void SetFocused(bool focused) override;

private:
    GameApp* app_;
};

}  // namespace App
