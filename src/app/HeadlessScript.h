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

    // What the window sees of a person, so that it can be written down and played again headless.
    // A pointer as the window reports it (fingers 0, 1, ...; kMousePointer the mouse), at a screen point,
    // sent to the UI or the on-screen stick as the window sends it.
    static constexpr int kMousePointer = -1;
    virtual void WindowPointer(Phase, int /*pointer*/, Engine::Vector2 /*point*/) {}
    // Every pointer is gone (the window lost focus); `mouseOnly`: the mouse left the window.
    virtual void CancelPointers(bool /*mouseOnly*/) {}
    // The keyboard's arrows and the gamepad's left stick, as the window reads them each frame.
    virtual void SetKeyAxis(Engine::Vector2) {}
    virtual void SetGamepadAxis(Engine::Vector2) {}
    // The screen's size in pixels and, when the device has cut-outs, the part clear of them.
    struct ScreenShape {
        int width = 0, height = 0;
        bool hasSafeArea = false;
        float safeX = 0, safeY = 0, safeWidth = 0, safeHeight = 0;
        bool operator==(const ScreenShape&) const = default;
    };
    virtual void SetScreen(const ScreenShape&) {}
};

// One line of a script. Durations are in frames of the fixed step.
struct ScriptCommand {
    enum class Kind { Wait, Joystick, Tap, Drag, Back, Focus, Pointer, CancelPointers, Keys, Pad, Screen };
    Kind kind = Kind::Wait;
    int line = 0;
    int frames = 0;
    Engine::Vector2 direction;  // Joystick, Keys, Pad; the point of a Pointer
    std::string path;
    std::string toPath;
    bool focused = true;
    ScriptInput::Phase phase = ScriptInput::Phase::Down;  // Pointer
    int pointer = 0;                                       // Pointer
    bool mouseOnly = false;                                // CancelPointers
    ScriptInput::ScreenShape screen;                       // Screen
    // Written "@FRAME command": the frame of the script it plays at (Back and Focus then take none).
    std::optional<int64_t> at;
};

// Parses a script, one command a line; '#' starts a comment:
//   wait SECONDS              0 to kMaxCommandSeconds
//   joystick X Y SECONDS      hold the stick at (X, Y) (clamped to length 1), then let go
//   tap PATH                  press and release on the UI object at PATH (the rest of the line)
//   drag FROM -> TO           press on FROM, move to TO over a fifth of a second, release there
//   back                      the back key
//   focus off | focus on      the app goes to the background / comes back
// and, as the window writes a person's inputs down (each of these takes no frame):
//   pointer down|move|up ID X Y   pointer ID (-1 the mouse, fingers from 0) at screen pixel X Y
//                                 (origin bottom-left), sent to the UI or the stick as the window does
//   pointer cancel | pointer leave   every pointer gone (focus lost) / the mouse left the window
//   keys X Y | pad X Y        the arrow keys' / the gamepad stick's direction, held until changed
//   screen W H [X Y W H]      the screen's size in pixels [and its safe area]; a screen line at frame 0
//                             also shapes the start scenes' layout
// A line may start with @FRAME (counted from 0): the command plays at that frame of the script, after
// a wait for the frames in between, and a back or focus written so takes no frame of its own, so any
// number of inputs can land on one frame. "@FRAME" alone waits until that frame.
// Returns nullopt with "line N: ..." on the first bad line.
// One command lasts at most a day of game time; a script may hold any number of them.
inline constexpr double kMaxCommandSeconds = 24 * 3600;
std::optional<std::vector<ScriptCommand>> ParseScript(std::string_view text, int framesPerSecond,
                                                      std::string& error);

// One command as the script line that reads back as the same command (floats written in full),
// with its "@FRAME " in front when it has one.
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
