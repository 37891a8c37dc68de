/*
 * Small value types for vectors, rotations and colours, with the scalar helpers they build on.
 * Operations return new values, apart from the compound assignments, which change their left side.
 * Near-zero lengths are handled where a direction is needed: normalizing gives zero rather than
 * dividing. Rotations are built from angles or a look direction, combined by multiplication and
 * applied to vectors, and that chain assumes unit quaternions throughout. Interpolation clamps its
 * parameter to [0, 1] unless the name says unclamped.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
inline constexpr float Epsilon = 1e-6f;
// A float's bit pattern, to tell values apart exactly (-0 from 0, one NaN from another). The web
// build's standard library has no std::bit_cast.
inline std::uint32_t Bits(float v) {
    std::uint32_t u;
    // Copying the bytes is the defined way to do this; reading the float through an integer
    // pointer would break the aliasing rules.
    std::memcpy(&u, &v, sizeof u);
    return u;
}
// If lo is above hi, the result is hi. A NaN in v passes through, since every comparison with it
// is false.
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// The equality test avoids dividing by zero when the range is empty. A reversed range works: from
// 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
// The tolerance is 1e-5 for magnitudes up to 1 and grows with the larger value above that: around
// 1000 it is 0.01.
inline bool Approximately(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max(1.f, std::max(std::fabs(a), std::fabs(b))); }
inline float MoveTowards(float current, float target, float maxDelta) {
    // Landing on the target exactly stops the value from stepping past it and swinging around it.
    // A negative maxDelta moves away from the target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
}  // namespace Mathf

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 right() { return {1, 0}; }

    float magnitude() const { return std::sqrt(x * x + y * y); }
    float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const {
        float m = magnitude();
        // Vectors too short to have a reliable direction become zero, so callers must be ready for
        // a result that is not unit length.
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return Vector2{a.x - b.x, a.y - b.y}.magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        t = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // No guard here: dividing by zero gives infinities or NaN, so the caller checks the divisor
    // first.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Compares components exactly, with no tolerance. Results of arithmetic are better compared by
    // distance or with Approximately.
    constexpr bool operator==(const Vector2&) const = default;
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
    }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of arguments sets the sign: right cross up is forward, and up cross forward is
    // right. LookRotation depends on this to build its axes.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // A t outside [0, 1] extrapolates along the line through a and b. At t = 1 rounding can leave
    // the result slightly off b.
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
        Vector3 d = target - current;
        float m = d.magnitude();
        // The second test keeps the division below from seeing a near-zero length when maxDelta is
        // negative.
        if (m <= maxDelta || m < 1e-6f) return target;
        return current + d / m * maxDelta;
    }
    static Vector3 Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
    static Vector3 Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    constexpr bool operator==(const Vector3&) const = default;
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// Rotation as a unit quaternion. Euler angles are in degrees and applied Z, then X, then Y
// (roll, pitch, yaw), the usual order for a Y-up, left-handed game world.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    // The axis may have any usable length, as it is normalized here. The half angle is what the
    // quaternion form needs: 180 degrees about Y gives y = 1 and w = 0, up to rounding.
    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        Vector3 n = axis.normalized();
        float h = degrees * Mathf::Deg2Rad * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
        // The rightmost factor acts on a vector first, so this product reads from right to left:
        // roll, pitch, yaw. Reordering it would also break eulerAngles, which undoes exactly this
        // order.
        return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) * AngleAxis(zDeg, Vector3::forward());
    }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }

    // Rotation whose forward (+Z) points along `forward` with +Y as close to `up` as possible.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());

    Vector3 eulerAngles() const;
    // The conjugate, which equals the inverse only for a unit quaternion.
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    Quaternion normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        // An all-zero quaternion has no rotation to recover and becomes the identity.
        return m > 0 ? Quaternion{x / m, y / m, z / m, w / m} : identity();
    }
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Angle(Quaternion a, Quaternion b) {
        // A quaternion and its negation are the same rotation, hence the absolute value. The cap
        // at 1 keeps rounding from pushing acos out of its domain.
        float d = std::min(std::fabs(Dot(a, b)), 1.f);
        // Close to 1, acos is too coarse to trust, so angles under roughly 0.16 degrees read as 0.
        // RotateTowards then returns its target outright.
        return d > 1.f - 1e-6f ? 0.f : 2.f * std::acos(d) * Mathf::Rad2Deg;
    }
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
        float angle = Angle(from, to);
        if (angle < 1e-4f) return to;
        // The fraction is the allowed turn over the whole turn: 30 degrees of a 90 degree gap
        // gives a third. Slerp clamps a negative fraction to 0, so a negative limit does not turn
        // the other way.
        return Slerp(from, to, std::min(1.f, maxDegrees / angle));
    }

    // Combines two rotations so that q is applied first and this one second. Order matters, as
    // rotations in general do not commute.
    Quaternion operator*(Quaternion q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Gives the same result as q * v * q^-1 with two cross products and no matrix. It holds for
    // unit quaternions; other lengths distort the vector.
    Vector3 operator*(Vector3 v) const {
        Vector3 u{x, y, z};
        Vector3 t = Vector3::Cross(u, v) * 2.f;
        return v + t * w + Vector3::Cross(u, t);
    }
    // Tests components, not rotations: a quaternion and its negation turn vectors alike but
    // compare unequal. Angle treats them as the same.
    constexpr bool operator==(const Quaternion&) const = default;
};

// Builds three perpendicular axes, treats them as a rotation matrix and converts that to a
// quaternion. A forward of near-zero length gives the identity.
inline Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-10f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    // Forward parallel to up leaves the right axis undefined. With the default up this means
    // looking straight up or down, and world X then serves as right.
    if (r.sqrMagnitude() < 1e-10f) r = Vector3::Cross(Vector3::right(), f).sqrMagnitude() > 1e-10f ? Vector3::right() : Vector3::forward();
    r = r.normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Rows of the rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch takes the square root for a component that is clearly not zero, then divides by
    // it to get the others. Here s is 4w: the identity has trace 3, so s = 4 and w = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.f) * 2.f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        // Here s is 4y. A half turn about Y has diagonal -1, 1, -1, so the trace is -1, s is 4 and
        // y is 1.
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

inline Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): yaw about Y, pitch about X, roll about Z.
    float sinPitch = 2.f * (w * x - y * z);
    // Rounding can carry the sine just past 1, where asin would return NaN.
    sinPitch = Mathf::Clamp(sinPitch, -1.f, 1.f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    // Looking straight up or down, yaw and roll turn about the same line and only their
    // combination can be recovered. It all goes into yaw: Euler(90, 30, 10) reads back as about
    // (90, 20, 0).
    if (std::fabs(sinPitch) > 0.9999f) {
        yaw = std::atan2(-2.f * (x * z - w * y), 1.f - 2.f * (y * y + z * z));
        roll = 0;
    } else {
        yaw = std::atan2(2.f * (x * z + w * y), 1.f - 2.f * (x * x + y * y));
        roll = std::atan2(2.f * (x * y + w * z), 1.f - 2.f * (x * x + z * z));
    }
    auto wrap = [](float rad) {
        float d = rad * Mathf::Rad2Deg;
        // Brings angles into [0, 360), so a pitch of -10 reads as 350. The second test is needed
        // because a tiny negative angle plus 360 rounds to exactly 360.
        if (d < 0) d += 360.f;
        if (d >= 360.f) d -= 360.f;
        return d;
    };
    return {wrap(pitch), wrap(yaw), wrap(roll)};
}

inline Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    // Negating one end keeps its rotation but picks the shorter way round. Without it the blend
    // could take the long arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) approaches zero and the weights below would divide by
    // it. A straight blend, normalized again, is practically the same over so small an arc.
    if (d > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    // The weights move at constant angular speed: at t = 0 they are 1 and 0, at t = 1 they are 0
    // and 1.
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// Channels are plain floats and are not clamped, so values outside [0, 1] are kept. The default is
// opaque white, and alpha may be left out when the other three are given.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static Color Lerp(Color x, Color y, float t) {
        t = Mathf::Clamp01(t);
        // Alpha is blended like the other channels and does not weight them: halfway from white to
        // clear is 0.5 in all four.
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    constexpr bool operator==(const Color&) const = default;
};

}  // namespace Engine
