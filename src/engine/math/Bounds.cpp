#include "engine/math/Bounds.h"

#include <cmath>

namespace Engine {

Bounds BoundsOfUnitCube(const Matrix4x4& m) {
    Vector3 c = m.MultiplyPoint({0, 0, 0});
    // Half extents of a transformed cube: sum of the absolute half columns.
    Vector3 h{};
    for (int col = 0; col < 3; ++col) {
        Vector3 axis = m.GetColumn3(col) * 0.5f;
        h += Vector3{std::fabs(axis.x), std::fabs(axis.y), std::fabs(axis.z)};
    }
    return Bounds::FromMinMax(c - h, c + h);
}

}  // namespace Engine
