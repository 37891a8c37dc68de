#pragma once

#include "engine/Bounds.h"
#include "engine/graphics/Matrix4x4.h"

namespace Engine {

// The world box around a unit cube ([-0.5, 0.5]^3) placed by `m`.
Bounds BoundsOfUnitCube(const Matrix4x4& m);

}  // namespace Engine
