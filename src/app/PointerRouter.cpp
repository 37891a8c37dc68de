/*
 * Keeps a pointer with whichever side took its press, the stick or the UI, until its release:
 * moves and releases first ask whether the stick is held under that pointer's id, then fall to the
 * UI, whose presses down_ remembers.
 */
#include "app/PointerRouter.h"

#include "engine/input/Joystick.h"
#include "engine/ui/EventSystem.h"

namespace App {

bool PointerRouter::OwnsStick(int pointer) const {
    return stick_->held() && stick_->pointerId() == StickId(pointer);
}

void PointerRouter::Down(int pointer, Engine::Vector2 p, Engine::Vector2 screenSize) {
    if (!events_->Raycast(p) && stick_->PointerDown(StickId(pointer), p, screenSize)) return;
    down_[pointer] = true;
    events_->PointerDown(pointer, p);
}

void PointerRouter::Move(int pointer, Engine::Vector2 p) {
    if (OwnsStick(pointer)) {
        stick_->PointerMove(StickId(pointer), p);
        return;
    }
    // The mouse hovers between presses; a finger only exists while it is down.
    if (pointer == kMouse || down_.count(pointer)) events_->PointerMove(pointer, p);
}

void PointerRouter::Up(int pointer, Engine::Vector2 p) {
    if (OwnsStick(pointer)) {
        stick_->PointerUp(StickId(pointer));
        return;
    }
    // A release with no recorded press, such as one arriving after CancelAll, is dropped.
    if (down_.erase(pointer)) events_->PointerUp(pointer, p);
}

void PointerRouter::CancelAll() {
    stick_->Release();
    stick_->SetKeyAxis({});
    stick_->SetGamepadAxis({});
    // The mouse may be hovering without a press and so be missing from down_.
    events_->PointerCancel(kMouse);
    for (auto& [pointer, pressed] : down_) events_->PointerCancel(pointer);
    down_.clear();
}

}  // namespace App

namespace App {

void PointerRouter::MouseLeft() {
    if (!OwnsStick(kMouse)) events_->PointerCancel(kMouse);
}

}  // namespace App
