// The headless script parser and player: any text either parses into commands that play to the end or
// is refused with a line number.
#include <string>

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
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto commands = App::ParseScript(Fuzz::Text(data, size), 60, error);
    if (!commands) {
        if (error.rfind("line ", 0) != 0) __builtin_trap();
        return 0;
    }
    App::ScriptPlayer player(std::move(*commands));
    if (player.TotalFrames() < 0) __builtin_trap();
    NullInput input;
    // A bounded number of frames: waits of a day each are counted, not played.
    for (int frame = 0; frame < 2000 && !player.Done(); ++frame)
        if (!player.Step(input, error)) break;
    return 0;
}
