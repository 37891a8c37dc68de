#pragma once

#include "engine/math/Math.h"

namespace Engine {

// The on-screen joystick as the game reads it: a direction whose length is how far the stick
// is pushed (0 released, 1 fully). x is right, y is up the screen (forward in the world).
class Joystick {
public:
    virtual ~Joystick() = default;
    virtual Vector2 Direction() const = 0;
};

// A floating stick: it appears where a finger lands on the left part of the screen and reads
// the finger's offset from there, with a dead zone, and reads zero when the finger lifts.
// Keys and a gamepad's stick feed the same direction while no finger holds it. Positions are
// screen pixels with the origin at the bottom-left.
class ScreenJoystick final : public Joystick {
public:
    float radiusFraction = 0.11f;  // stick travel, as a fraction of the screen's shorter side
    float deadZone = 0.12f;        // fraction of full travel that reads as zero
    float regionFraction = 0.5f;   // the stick starts on the left part of the screen only
    bool onRightSide = false;      // left-handed play: the region is the right part instead
    float gamepadDeadZone = 0.2f;

    Vector2 Direction() const override;

    // A finger or the mouse went down: the stick takes it when it lands in its region and the
    // stick is free. Returns true when taken.
    bool PointerDown(int pointerId, Vector2 position, Vector2 screenSize);
    void PointerMove(int pointerId, Vector2 position);
    void PointerUp(int pointerId);
    // Every pointer gone (focus lost): the stick lets go.
    void Release();

    // Keys (each axis -1, 0 or 1) and a gamepad's left stick (each axis -1..1).
    void SetKeyAxis(Vector2 axis) { keys_ = axis; }
    void SetGamepadAxis(Vector2 axis) { pad_ = axis; }

    // For drawing: whether a finger holds the stick, where it started and where the knob is.
    bool held() const { return pointer_ >= 0; }
    int pointerId() const { return pointer_; }
    Vector2 origin() const { return origin_; }
    Vector2 knob() const;
    float radius() const { return radius_; }

private:
    Vector2 StickDirection() const;

    int pointer_ = -1;
    Vector2 origin_{};
    Vector2 current_{};
    float radius_ = 80;
    Vector2 keys_{};
    Vector2 pad_{};
};

}  // namespace Engine
