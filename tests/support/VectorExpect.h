#pragma once

#include <gtest/gtest.h>

#include "engine/math/Math.h"

namespace TestSupport {

// Each axis within `eps`; a failure names the axis.
inline void ExpectNear(Engine::Vector3 actual, Engine::Vector3 expected, float eps = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, eps) << "x";
    EXPECT_NEAR(actual.y, expected.y, eps) << "y";
    EXPECT_NEAR(actual.z, expected.z, eps) << "z";
}

}  // namespace TestSupport
