#pragma once

#include "engine/Math.h"
#include "engine/graphics/Matrix4x4.h"

namespace Engine {

// An axis-aligned box in world space.
struct Bounds {
    Vector3 min{};
    Vector3 max{};

    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
    void Encapsulate(Vector3 p) {
        min = Vector3::Min(min, p);
        max = Vector3::Max(max, p);
    }
    // The world box around a unit cube ([-0.5, 0.5]^3) placed by `m`.
    static Bounds OfUnitCube(const Matrix4x4& m);
};

}  // namespace Engine
