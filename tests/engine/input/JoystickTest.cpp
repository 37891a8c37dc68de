/*
 * Checks that a touch joystick turns fingers, keys and a gamepad into one direction, and that a
 * haptics recorder counts pulses. Each test builds its own object and feeds it events in order; a
 * finger steers only between its own press and its lift, and the key and gamepad axes persist
 * until set again.
 */
#include <gtest/gtest.h>

#include "engine/input/Haptics.h"
#include "engine/input/Joystick.h"

using namespace Engine;

namespace {

const Vector2 kScreen{720, 1280};

TEST(ScreenJoystick, AFingerOnTheLeftHoldsTheStickUntilItLifts) {
    ScreenJoystick stick;
    EXPECT_FALSE(stick.PointerDown(0, {500, 300}, kScreen));  // right part: not the stick's
    ASSERT_TRUE(stick.PointerDown(1, {200, 300}, kScreen));
    EXPECT_FALSE(stick.PointerDown(2, {150, 200}, kScreen));  // one finger at a time
    const float r = stick.radius();
    EXPECT_FLOAT_EQ(r, 720 * stick.radiusFraction);

    stick.PointerMove(2, {200, 300 + r});  // another finger moves nothing
    EXPECT_EQ(stick.Direction(), Vector2{});
    stick.PointerMove(1, {200, 300 + r});
    EXPECT_NEAR(stick.Direction().y, 1, 1e-5f);
    stick.PointerMove(1, {200 - 3 * r, 300});  // past the rim: clamped to full travel
    EXPECT_NEAR(stick.Direction().x, -1, 1e-5f);
    EXPECT_NEAR(stick.knob().x, 200 - r, 1e-3f);

    stick.PointerUp(2);
    EXPECT_TRUE(stick.held());
    stick.PointerUp(1);
    EXPECT_FALSE(stick.held());
    EXPECT_EQ(stick.Direction(), Vector2{});
}

TEST(ScreenJoystick, DeadZoneReadsZeroAndTheRestIsRescaled) {
    ScreenJoystick stick;
    ASSERT_TRUE(stick.PointerDown(0, {100, 100}, kScreen));
    const float r = stick.radius();
    struct Case {
        float push;  // fraction of the radius
        float expected;
    };
    const float dz = stick.deadZone;
    // Travel beyond the dead zone is stretched back to 0..1 as (push - dz) / (1 - dz). Halfway
    // between dz and the rim, push (1 + dz) / 2 leaves (1 - dz) / 2, which reads 0.5.
    for (Case c : {Case{0.05f, 0}, Case{dz, 0}, Case{(1 + dz) / 2, 0.5f}, Case{1, 1}}) {
        stick.PointerMove(0, {100 + c.push * r, 100});
        EXPECT_NEAR(stick.Direction().magnitude(), c.expected, 1e-4f) << c.push;
    }
}

TEST(ScreenJoystick, KeysAndGamepadSteerWhileNoFingerHoldsIt) {
    ScreenJoystick stick;
    stick.SetKeyAxis({1, 1});
    EXPECT_NEAR(stick.Direction().magnitude(), 1, 1e-5f);  // diagonal keys are not faster
    stick.SetKeyAxis({});
    stick.SetGamepadAxis({0.1f, 0.1f});  // resting drift of a worn stick
    EXPECT_EQ(stick.Direction(), Vector2{});
    stick.SetGamepadAxis({0, -1});
    EXPECT_NEAR(stick.Direction().y, -1, 1e-5f);
    // A finger wins over both.
    ASSERT_TRUE(stick.PointerDown(0, {100, 100}, kScreen));
    // The finger has not moved from where it landed, so it reads zero although the gamepad axis is
    // still (0, -1).
    EXPECT_EQ(stick.Direction(), Vector2{});
    // Letting go does not clear that axis, so it steers again without a new SetGamepadAxis.
    stick.Release();
    EXPECT_NEAR(stick.Direction().y, -1, 1e-5f);
}

TEST(RecordingHaptics, CountsPulsesAndPassesThemToTheDevice) {
    RecordingHaptics haptics;
    Haptics& service = haptics;
    service.MediumPulse();
    int device = 0;
    haptics.SetDevice([&] { ++device; });
    service.MediumPulse();
    // The first pulse came before any device was set: it is counted but not passed on later.
    EXPECT_EQ(haptics.pulses(), 2);
    EXPECT_EQ(device, 1);
}

}  // namespace
