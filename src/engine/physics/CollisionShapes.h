#pragma once

#include <algorithm>
#include <cmath>

#include "engine/math/Bounds.h"
#include "engine/math/Math.h"

namespace Engine::Collision {

struct Aabb {
    Vector3 min{}, max{};

    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    Bounds ToBounds() const { return Bounds::FromMinMax(min, max); }
};

// A collider in world space. Spheres and capsules are both a swept sphere along a segment
// (a sphere has a == b); boxes are oriented.
struct Shape {
    enum class Kind { Capsule, Box };
    Kind kind = Kind::Capsule;
    // Capsule: segment end points and radius.
    Vector3 a{}, b{};
    float radius = 0;
    // Box: centre, unit axes and half sizes along them.
    Vector3 center{};
    Vector3 axis[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    Vector3 half{};

    // Inline, as every moving character and trigger makes one or more a step.
    static Shape Sphere(Vector3 c, float r) { return Capsule(c, c, r); }
    static Shape Capsule(Vector3 a, Vector3 b, float r) {
        Shape s;
        s.kind = Kind::Capsule;
        s.a = a;
        s.b = b;
        s.radius = std::max(0.f, r);
        s.center = (a + b) * 0.5f;
        return s;
    }
    static Shape Box(Vector3 c, Quaternion rotation, Vector3 half);

    // Inline: the mover works a box out after every push.
    Aabb aabb() const {
        if (kind == Kind::Capsule) {
            const Vector3 r{radius, radius, radius};
            return {Vector3::Min(a, b) - r, Vector3::Max(a, b) + r};
        }
        Vector3 e{};
        const float h[3] = {half.x, half.y, half.z};
        for (int i = 0; i < 3; ++i)
            e += Vector3{std::fabs(axis[i].x), std::fabs(axis[i].y), std::fabs(axis[i].z)} * h[i];
        return {center - e, center + e};
    }
    // Moves the shape rigidly.
    void Translate(Vector3 d) {
        a += d;
        b += d;
        center += d;
    }
};

// How to separate two overlapping shapes: move the first by normal * depth.
struct Contact {
    Vector3 normal{};
    float depth = 0;
};

// True when the shapes share interior points (touching surfaces do not count).
bool Overlaps(const Shape& first, const Shape& second);
// As Overlaps, and fills the smallest push that separates `first` from `second`.
bool Penetration(const Shape& first, const Shape& second, Contact& out);
// As Overlaps and Penetration for shapes whose boxes (aabb()) are known to overlap, as a grid query
// or a pair walk over those very boxes has found: the same answers, the boxes not worked out again.
bool NarrowOverlaps(const Shape& first, const Shape& second);
bool NarrowPenetration(const Shape& first, const Shape& second, Contact& out);

// The parameter in [0, 1] of the point of segment la-lb closest to a box centred on the origin
// with half sizes `half`, all in the box's own frame.
float ClosestSegmentParameterToBox(Vector3 la, Vector3 lb, Vector3 half);

// Closest points between segments p1q1 and p2q2 (parameters s, t in [0, 1]).
void ClosestSegmentSegment(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2, float& s, float& t);

}  // namespace Engine::Collision
