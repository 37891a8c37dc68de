#include "app/InputRecorder.h"

#include <string>

namespace App {

ScriptCommand InputRecorder::Line(ScriptCommand::Kind kind, Engine::Vector2 direction) {
    ScriptCommand c;
    c.kind = kind;
    c.direction = direction;
    return c;
}

// Every line carries the frame its input came in.
void InputRecorder::Write(ScriptCommand c) {
    c.at = frame_();
    out_ << FormatScriptCommand(c, fps_) << '\n';
    // Through to the system at once: a crash in the very next frame still leaves its inputs.
    out_.flush();
}

void InputRecorder::SetJoystick(Engine::Vector2 direction) {
    // The script's stick is the key axis of the joystick service.
    SetKeyAxis(direction);
}

void InputRecorder::Pointer(Phase phase, Engine::Vector2 point) {
    game_.Pointer(phase, point);
}

void InputRecorder::WriteAxis(ScriptCommand::Kind kind, Engine::Vector2 axis, Engine::Vector2& written) {
    if (axis == written) return;
    Write(Line(kind, axis));
    written = axis;
}

void InputRecorder::Back() {
    Write(Line(ScriptCommand::Kind::Back));
    game_.Back();
}

void InputRecorder::SetFocused(bool focused) {
    ScriptCommand c = Line(ScriptCommand::Kind::Focus);
    c.focused = focused;
    Write(c);
    game_.SetFocused(focused);
}

void InputRecorder::WindowPointer(Phase phase, int pointer, Engine::Vector2 point) {
    ScriptCommand c = Line(ScriptCommand::Kind::Pointer, point);
    c.phase = phase;
    c.pointer = pointer;
    Write(c);
    game_.WindowPointer(phase, pointer, point);
}

void InputRecorder::CancelPointers(bool mouseOnly) {
    ScriptCommand c = Line(ScriptCommand::Kind::CancelPointers);
    c.mouseOnly = mouseOnly;
    Write(c);
    // Focus lost lets the stick's axes go as well: the next axes read are news again.
    if (!mouseOnly) keys_ = pad_ = {};
    game_.CancelPointers(mouseOnly);
}

void InputRecorder::SetKeyAxis(Engine::Vector2 axis) {
    WriteAxis(ScriptCommand::Kind::Keys, axis, keys_);
    game_.SetKeyAxis(axis);
}

void InputRecorder::SetGamepadAxis(Engine::Vector2 axis) {
    WriteAxis(ScriptCommand::Kind::Pad, axis, pad_);
    game_.SetGamepadAxis(axis);
}

void InputRecorder::SetScreen(const ScreenShape& shape) {
    if (!screen_ || !(*screen_ == shape)) {
        ScriptCommand c = Line(ScriptCommand::Kind::Screen);
        c.screen = shape;
        Write(c);
        screen_ = shape;
    }
    game_.SetScreen(shape);
}

void InputRecorder::Finish() {
    if (finished_) return;
    finished_ = true;
    out_ << '@' << frame_() << '\n';
    out_.flush();
}

}  // namespace App
