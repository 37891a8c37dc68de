// The headless script parser and player: any text either parses into commands that play to the end or
// is refused with a line number.
#include <cmath>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/HeadlessScript.h"

namespace {

class NullInput final : public App::ScriptInput {
public:
    void SetJoystick(Engine::Vector2 d) override {
        if (!(d.magnitude() <= 1.0001f)) __builtin_trap();  // clamped to length 1, never NaN
    }
    bool ScreenPointOf(const std::string& path, Engine::Vector2& point, std::string& error) override {
        if (path.size() % 3 == 0) {
            error = "no object";
            return false;
        }
        point = {static_cast<float>(path.size()), 1};
        return true;
    }
    void Pointer(Phase, Engine::Vector2) override {}
    void Back() override {}
    void SetFocused(bool) override {}
    void WindowPointer(Phase, int pointer, Engine::Vector2 p) override {
        if (pointer < -1 || !std::isfinite(p.x) || !std::isfinite(p.y)) __builtin_trap();
    }
    void SetKeyAxis(Engine::Vector2 a) override { Axis(a); }
    void SetGamepadAxis(Engine::Vector2 a) override { Axis(a); }
    void SetScreen(const ScreenShape& s) override {
        if (s.width < 1 || s.height < 1) __builtin_trap();
    }

private:
    static void Axis(Engine::Vector2 a) {
        if (!(a.x >= -1 && a.x <= 1 && a.y >= -1 && a.y <= 1)) __builtin_trap();
    }
};

// What a recording writes reads back as the same lines: the window's recorder relies on it. (A stick
// direction is scaled into the unit circle as it is read, which need not be exact twice; the bot
// writes its directions rounded for that reason, and the window writes none.)
void CheckRoundTrip(const std::vector<App::ScriptCommand>& commands) {
    for (const auto& c : commands)
        if (c.kind == App::ScriptCommand::Kind::Joystick) return;
    std::string written;
    for (const auto& c : commands) written += App::FormatScriptCommand(c, 60) + "\n";
    std::string error;
    auto again = App::ParseScript(written, 60, error);
    if (!again) __builtin_trap();
    std::string rewritten;
    for (const auto& c : *again) rewritten += App::FormatScriptCommand(c, 60) + "\n";
    if (rewritten != written) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto commands = App::ParseScript(Fuzz::Text(data, size), 60, error);
    if (!commands) {
        if (error.rfind("line ", 0) != 0) __builtin_trap();
        return 0;
    }
    CheckRoundTrip(*commands);
    App::ScriptPlayer player(std::move(*commands));
    if (player.TotalFrames() < 0) __builtin_trap();
    NullInput input;
    // A bounded number of frames: waits of a day each are counted, not played.
    for (int frame = 0; frame < 2000 && !player.Done(); ++frame)
        if (!player.Step(input, error)) break;
    return 0;
}
