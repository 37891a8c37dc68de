#pragma once

#include <map>

#include "engine/math/Math.h"

namespace Engine {
class EventSystem;
class ScreenJoystick;
}  // namespace Engine

namespace App {

// Sends each pointer of the window either to the UI or to the on-screen stick, from its press to
// its release: a press on UI that takes hits goes to the UI; a press elsewhere on the stick's part
// of the screen takes the stick; everything else goes to the UI's event system too. Positions are
// screen pixels, origin bottom-left.
class PointerRouter {
public:
    static constexpr int kMouse = -1;  // the event system's mouse id; fingers are 0, 1, ...

    PointerRouter(Engine::EventSystem& events, Engine::ScreenJoystick& stick)
        : events_(&events), stick_(&stick) {}

    void Down(int pointer, Engine::Vector2 position, Engine::Vector2 screenSize);
    void Move(int pointer, Engine::Vector2 position);
    void Up(int pointer, Engine::Vector2 position);
    // Every pointer is gone (focus lost): the stick lets go, the UI's presses are cancelled.
    void CancelAll();
    // The mouse left the window: what it pressed on the UI is cancelled; a stick it holds stays held.
    void MouseLeft();

    bool OwnsStick(int pointer) const;

private:
    // The stick counts pointers from 0; the mouse gets an id no finger uses.
    static int StickId(int pointer) { return pointer == kMouse ? 1000 : pointer; }

    Engine::EventSystem* events_;
    Engine::ScreenJoystick* stick_;
    std::map<int, bool> down_;  // pointers pressed on the UI
};

}  // namespace App
