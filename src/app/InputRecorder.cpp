#include "app/InputRecorder.h"

#include <string>

namespace App {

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

void InputRecorder::Back() {
    ScriptCommand c;
    c.kind = ScriptCommand::Kind::Back;
    Write(c);
    game_.Back();
}

void InputRecorder::SetFocused(bool focused) {
    ScriptCommand c;
    c.kind = ScriptCommand::Kind::Focus;
    c.focused = focused;
    Write(c);
    game_.SetFocused(focused);
}

void InputRecorder::WindowPointer(Phase phase, int pointer, Engine::Vector2 point) {
    ScriptCommand c;
    c.kind = ScriptCommand::Kind::Pointer;
    c.phase = phase;
    c.pointer = pointer;
    c.direction = point;
    Write(c);
    game_.WindowPointer(phase, pointer, point);
}

void InputRecorder::CancelPointers(bool mouseOnly) {
    ScriptCommand c;
    c.kind = ScriptCommand::Kind::CancelPointers;
    c.mouseOnly = mouseOnly;
    Write(c);
    // Focus lost lets the stick's axes go as well: the next axes read are news again.
    if (!mouseOnly) keys_ = pad_ = {};
    game_.CancelPointers(mouseOnly);
}

void InputRecorder::SetKeyAxis(Engine::Vector2 axis) {
    if (!(axis == keys_)) {
        ScriptCommand c;
        c.kind = ScriptCommand::Kind::Keys;
        c.direction = axis;
        Write(c);
        keys_ = axis;
    }
    game_.SetKeyAxis(axis);
}

void InputRecorder::SetGamepadAxis(Engine::Vector2 axis) {
    if (!(axis == pad_)) {
        ScriptCommand c;
        c.kind = ScriptCommand::Kind::Pad;
        c.direction = axis;
        Write(c);
        pad_ = axis;
    }
    game_.SetGamepadAxis(axis);
}

void InputRecorder::SetScreen(const ScreenShape& shape) {
    if (!screen_ || !(*screen_ == shape)) {
        ScriptCommand c;
        c.kind = ScriptCommand::Kind::Screen;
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
