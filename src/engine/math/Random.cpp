#include "engine/math/Random.h"

#include <algorithm>

namespace Engine {

Random::Random(uint32_t seed) : engine_(seed) {}

void Random::Seed(uint32_t seed) {
    engine_.seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The span fits in 32 bits even for the widest int range. Lemire's multiply-and-reject keeps it unbiased.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    uint64_t product = static_cast<uint64_t>(NextBits()) * span;
    uint32_t low = static_cast<uint32_t>(product);
    if (low < span) {
        const uint32_t threshold = static_cast<uint32_t>(-span) % span;
        while (low < threshold) {
            product = static_cast<uint64_t>(NextBits()) * span;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(product >> 32));
}

float Random::UnitFromBits(uint32_t bits) {
    // 24 bits over 2^24 - 1 steps: every value is an exact float and both 0 and 1 come up.
    constexpr float kSteps = static_cast<float>((1u << 24) - 1);
    return static_cast<float>(bits >> 8) / kSteps;
}

float Random::Value() {
    return UnitFromBits(NextBits());
}

float Random::Range(float min, float max) {
    const float t = Value();
    if (t <= 0.f) return min;
    if (t >= 1.f) return max;
    // Weighting both ends cannot overflow for wide ranges; rounding may step a hair past an end, so clamp.
    const float v = min * (1.f - t) + max * t;
    return std::clamp(v, std::min(min, max), std::max(min, max));
}

Vector3 Random::InsideUnitSphere() {
    // Rejection from the cube keeps the points uniform in the ball.
    for (;;) {
        Vector3 p{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (p.sqrMagnitude() <= 1.f) return p;
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        Vector2 p{Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (p.sqrMagnitude() <= 1.f) return p;
    }
}

}  // namespace Engine
