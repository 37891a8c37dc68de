#pragma once

#include <cstdint>
#include <random>

#include "engine/math/Math.h"

namespace Engine {

// The world's one seedable source of random numbers. The mapping from raw bits to ranges is our own, so a
// seed gives the same sequence with every standard library.
class Random {
public:
    explicit Random(uint32_t seed);

    void Seed(uint32_t seed);

    // Integer in [minInclusive, maxExclusive); min when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Float in [min, max], both ends reachable; the arguments may come in either order.
    float Range(float min, float max);
    // Float in [0, 1].
    float Value();
    Vector3 InsideUnitSphere();
    Vector2 InsideUnitCircle();

    // The raw 32 bits the rest is made from.
    uint32_t NextBits() { return static_cast<uint32_t>(engine_()); }
    // How Value() maps raw bits into [0, 1]: 0 gives 0, all ones give 1.
    static float UnitFromBits(uint32_t bits);

private:
    // Fixed by the standard, so its output is the same everywhere.
    std::mt19937 engine_;
};

}  // namespace Engine
