#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace App {

// What a headless script can do to the game: the same inputs a person gives.
class ScriptInput {
public:
    enum class Phase { Down, Move, Up };

    virtual ~ScriptInput() = default;
    // The on-screen joystick's direction (zero is released).
    virtual void SetJoystick(Engine::Vector2 direction) = 0;
    // The screen point at the centre of the UI object at `path` ("Canvas/Menu/Start"); false with a
    // message when there is no such object or it cannot be touched.
    virtual bool ScreenPointOf(const std::string& path, Engine::Vector2& point, std::string& error) = 0;
    // One finger on the screen.
    virtual void Pointer(Phase phase, Engine::Vector2 point) = 0;
    // The back key (Escape on a desktop, back on a phone).
    virtual void Back() = 0;
    // The app going to the background and coming back.
    virtual void SetFocused(bool focused) = 0;
};

// One line of a script. Durations are in frames of the fixed step.
struct ScriptCommand {
    enum class Kind { Wait, Joystick, Tap, Drag, Back, Focus };
    Kind kind = Kind::Wait;
    int line = 0;
    int frames = 0;
    Engine::Vector2 direction;
    std::string path;
    std::string toPath;
    bool focused = true;
};

// Parses a script, one command a line; '#' starts a comment:
//   wait SECONDS              0 to kMaxCommandSeconds
//   joystick X Y SECONDS      hold the stick at (X, Y) (clamped to length 1), then let go
//   tap PATH                  press and release on the UI object at PATH (the rest of the line)
//   drag FROM -> TO           press on FROM, move to TO over a fifth of a second, release there
//   back                      the back key
//   focus off | focus on      the app goes to the background / comes back
// Returns nullopt with "line N: ..." on the first bad line.
// One command lasts at most a day of game time; a script may hold any number of them.
inline constexpr double kMaxCommandSeconds = 24 * 3600;
std::optional<std::vector<ScriptCommand>> ParseScript(std::string_view text, int framesPerSecond,
                                                      std::string& error);

// One command as the script line that reads back as the same command (floats written in full).
std::string FormatScriptCommand(const ScriptCommand& command, int framesPerSecond);

// Plays commands one after another, one Step per frame, before that frame's tick.
class ScriptPlayer {
public:
    static constexpr int kTapFrames = 2;  // down, then up on the next frame
    static constexpr int kDragMoveFrames = 12;

    explicit ScriptPlayer(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}

    // Feeds this frame's input. False with "line N: ..." when a command cannot run.
    bool Step(ScriptInput& input, std::string& error);
    // Every frame of the script has been played (a stick held by the last command is let go at the
    // next Step).
    bool Done() const { return played_ >= TotalFrames(); }
    // Frames the whole script takes.
    int64_t TotalFrames() const;
    static int FramesOf(const ScriptCommand& command);

private:
    bool Begin(ScriptInput& input, std::string& error);

    std::vector<ScriptCommand> commands_;
    std::size_t index_ = 0;
    int frame_ = 0;   // frames of the current command already played
    int64_t played_ = 0;  // frames of the whole script already played
    Engine::Vector2 from_, to_;
};

}  // namespace App
