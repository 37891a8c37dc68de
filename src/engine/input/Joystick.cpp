/*
 * Turns pointer events, keys and a gamepad axis into one direction of length 0 to 1. A press in
 * the region claims the stick and fixes its origin and radius; moves and the lift count only from
 * that same pointer. Direction then asks the sources in order: held pointer, keys, gamepad.
 */
#include "engine/input/Joystick.h"

#include <algorithm>

namespace Engine {
namespace {

// Radial dead zone, rescaled so the output still reaches 1 at full travel.
Vector2 ApplyDeadZone(Vector2 v, float deadZone) {
    float m = v.magnitude();
    if (m <= deadZone || m < 1e-6f) return {};
    // With a dead zone of 0.12, a length of 0.56 gives 0.44 / 0.88 = 0.5, so output grows from 0
    // at the edge without a jump.
    float scaled = std::min(1.f, (m - deadZone) / std::max(1e-6f, 1 - deadZone));
    return v * (scaled / m);
}

}  // namespace

bool ScreenJoystick::PointerDown(int pointerId, Vector2 position, Vector2 screenSize) {
    // Negative ids are refused because -1 marks the stick as free.
    if (pointer_ >= 0 || pointerId < 0) return false;
    const float regionStart = onRightSide ? screenSize.x * (1 - regionFraction) : 0.f;
    const float regionEnd = onRightSide ? screenSize.x : screenSize.x * regionFraction;
    if (position.x < regionStart || position.x >= regionEnd || position.y < 0 || position.y >= screenSize.y)
        return false;
    pointer_ = pointerId;
    origin_ = current_ = position;
    // The floor of 8 pixels also keeps StickDirection from dividing by zero.
    radius_ = std::max(8.f, std::min(screenSize.x, screenSize.y) * radiusFraction);
    return true;
}

void ScreenJoystick::PointerMove(int pointerId, Vector2 position) {
    if (pointerId == pointer_) current_ = position;
}

void ScreenJoystick::PointerUp(int pointerId) {
    if (pointerId == pointer_) Release();
}

void ScreenJoystick::Release() {
    pointer_ = -1;
    // Puts the knob back on the origin.
    current_ = origin_;
}

Vector2 ScreenJoystick::StickDirection() const {
    if (pointer_ < 0) return {};
    Vector2 d = (current_ - origin_) / radius_;
    if (d.magnitude() > 1) d = d.normalized();
    return ApplyDeadZone(d, deadZone);
}

Vector2 ScreenJoystick::knob() const {
    Vector2 d = current_ - origin_;
    if (d.magnitude() > radius_) d = d.normalized() * radius_;
    return origin_ + d;
}

Vector2 ScreenJoystick::Direction() const {
    if (pointer_ >= 0) return StickDirection();
    // Any key hides the gamepad. Both axes at 1 would have length 1.41, so diagonals are
    // normalized.
    if (keys_.sqrMagnitude() > 0) {
        Vector2 k{std::clamp(keys_.x, -1.f, 1.f), std::clamp(keys_.y, -1.f, 1.f)};
        return k.magnitude() > 1 ? k.normalized() : k;
    }
    Vector2 p{std::clamp(pad_.x, -1.f, 1.f), std::clamp(pad_.y, -1.f, 1.f)};
    if (p.magnitude() > 1) p = p.normalized();
    return ApplyDeadZone(p, gamepadDeadZone);
}

}  // namespace Engine
