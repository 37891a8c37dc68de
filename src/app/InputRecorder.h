#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>

#include "app/HeadlessScript.h"

namespace App {

// Passes a person's inputs on to the game and writes each down as a script line with the frame it
// came in ("@FRAME command"), so that --script plays the same inputs on the same frames headless.
// The stick axes and the screen are written only when they change.
class InputRecorder final : public ScriptInput {
public:
    // `frame` answers the frame the next tick will be (inputs come before their frame's tick).
    InputRecorder(ScriptInput& game, std::ostream& out, std::function<int64_t()> frame, int framesPerSecond)
        : game_(game), out_(out), frame_(std::move(frame)), fps_(framesPerSecond) {}

    void SetJoystick(Engine::Vector2 direction) override;
    bool ScreenPointOf(const std::string& path, Engine::Vector2& point, std::string& error) override {
        return game_.ScreenPointOf(path, point, error);
    }
    // A finger the script language has no line for (the window's go through WindowPointer).
    void Pointer(Phase phase, Engine::Vector2 point) override;
    void Back() override;
    void SetFocused(bool focused) override;
    void WindowPointer(Phase phase, int pointer, Engine::Vector2 point) override;
    void CancelPointers(bool mouseOnly) override;
    void SetKeyAxis(Engine::Vector2 axis) override;
    void SetGamepadAxis(Engine::Vector2 axis) override;
    void SetScreen(const ScreenShape& shape) override;

    // The last line: a wait to the frame the run ended at, so the replay lasts as long.
    void Finish();

private:
    // A command of `kind`; `direction` is a stick axis or a pointer's point.
    static ScriptCommand Line(ScriptCommand::Kind kind, Engine::Vector2 direction = {});
    void Write(ScriptCommand command);
    // A stick axis, written only when it is not what was last written.
    void WriteAxis(ScriptCommand::Kind kind, Engine::Vector2 axis, Engine::Vector2& written);

    ScriptInput& game_;
    std::ostream& out_;
    std::function<int64_t()> frame_;
    int fps_;
    // What the axes and the screen were last written as.
    Engine::Vector2 keys_, pad_;
    std::optional<ScreenShape> screen_;
    bool finished_ = false;
};

}  // namespace App
