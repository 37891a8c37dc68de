#pragma once

#include <optional>

#include "app/HeadlessScript.h"
#include "app/PointerRouter.h"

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

    // The window's inputs, routed as the window routes them (the window itself sends them here).
    void WindowPointer(Phase phase, int pointer, Engine::Vector2 point) override;
    void CancelPointers(bool mouseOnly) override;
    void SetKeyAxis(Engine::Vector2 axis) override;
    void SetGamepadAxis(Engine::Vector2 axis) override;
    void SetScreen(const ScreenShape& shape) override;

private:
    PointerRouter& Router();

    GameApp* app_;
    // Made on first use: the world's event system exists only once the game has started.
    std::optional<PointerRouter> router_;
};

}  // namespace App
