#pragma once

#include "engine/math/Math.h"
#include "engine/math/Matrix4x4.h"

namespace Engine {

// An axis-aligned box in world space: what colliders report as their extent and what the
// renderer culls and shadows by. One type for the whole engine.
struct Bounds {
    Vector3 center{};
    Vector3 size{};

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 center_, Vector3 size_) : center(center_), size(size_) {}
    static Bounds FromMinMax(Vector3 min, Vector3 max) { return {(min + max) * 0.5f, max - min}; }

    Vector3 extents() const { return size * 0.5f; }
    Vector3 min() const { return center - extents(); }
    Vector3 max() const { return center + extents(); }

    bool Contains(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    Vector3 ClosestPoint(Vector3 p) const { return Vector3::Max(min(), Vector3::Min(max(), p)); }
    bool operator==(const Bounds&) const = default;
};

// The world box around a unit cube ([-0.5, 0.5]^3) placed by `m`.
Bounds BoundsOfUnitCube(const Matrix4x4& m);

}  // namespace Engine
