/*
 * Maps linear progress to eased progress, one formula for each curve. Evaluate clamps its input
 * and then picks the formula; the power and bounce families share the small helpers above it,
 * while the rest are written out in place. In-out curves are two half-size pieces that meet at
 * 0.5. Nothing here keeps state, so equal inputs give equal results.
 */
#include "engine/math/Easing.h"

#include <cmath>

#include "engine/math/Math.h"

namespace Engine::Easing {

namespace {

constexpr float kPi = Mathf::PI;
// Sets how far the back curves overshoot: with this value InBack dips to about -0.1 near t = 0.42.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
// Multiplied by 10t in the sine, this gives one swing per 0.3 of t.
constexpr float kElastic = 2.f * kPi / 3.f;
// Multiplied by 20t, one swing per 0.225 of t.
constexpr float kElasticInOut = 2.f * kPi / 4.5f;

// Four parabolas of equal steepness, each shifted so that neighbours meet at height 1. The second
// starts and ends at 1 and dips to 0.75 at t = 1.5 / 2.75; later dips are shallower. Expects t in
// [0, 1].
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Repeated multiplication, so a negative base works, as OutBack needs for t - 1. An n of zero or
// less gives 1.
float Pow(float t, int n) {
    float r = 1.f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

float In(float t, int n) {
    return Pow(t, n);
}
float Out(float t, int n) {
    return 1.f - Pow(1.f - t, n);
}
// The factor 2^(n-1) makes the first half end at 0.5: for n = 3, 4 * 0.125. The second half is its
// mirror image.
float InOut(float t, int n) {
    return t < 0.5f ? Pow(2.f, n - 1) * Pow(t, n) : 1.f - Pow(-2.f * t + 2.f, n) / 2.f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // The circular curves rely on this clamp: outside [0, 1] their square roots could get a
    // negative argument.
    t = Mathf::Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.f - std::cos(t * kPi / 2.f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.f) / 2.f;
        case Ease::InQuad:
            return In(t, 2);
        case Ease::OutQuad:
            return Out(t, 2);
        case Ease::InOutQuad:
            return InOut(t, 2);
        case Ease::InCubic:
            return In(t, 3);
        case Ease::OutCubic:
            return Out(t, 3);
        case Ease::InOutCubic:
            return InOut(t, 3);
        case Ease::InQuart:
            return In(t, 4);
        case Ease::OutQuart:
            return Out(t, 4);
        case Ease::InOutQuart:
            return InOut(t, 4);
        case Ease::InQuint:
            return In(t, 5);
        case Ease::OutQuint:
            return Out(t, 5);
        case Ease::InOutQuint:
            return InOut(t, 5);
        case Ease::InExpo:
            // The power alone gives 2^-10, about 0.001, at t = 0, so the start is pinned to
            // exactly 0. OutExpo pins its end for the same reason.
            return t <= 0.f ? 0.f : std::pow(2.f, 10.f * t - 10.f);
        case Ease::OutExpo:
            return t >= 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t);
        case Ease::InOutExpo:
            if (t <= 0.f) return 0.f;
            if (t >= 1.f) return 1.f;
            return t < 0.5f ? std::pow(2.f, 20.f * t - 10.f) / 2.f
                            : (2.f - std::pow(2.f, -20.f * t + 10.f)) / 2.f;
        case Ease::InCirc:
            return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f
                            : (std::sqrt(1.f - Pow(-2.f * t + 2.f, 2)) + 1.f) / 2.f;
        case Ease::InBack:
            return (kBack + 1.f) * t * t * t - kBack * t * t;
        case Ease::OutBack:
            return 1.f + (kBack + 1.f) * Pow(t - 1.f, 3) + kBack * Pow(t - 1.f, 2);
        case Ease::InOutBack:
            return t < 0.5f
                       ? (Pow(2.f * t, 2) * ((kBackInOut + 1.f) * 2.f * t - kBackInOut)) / 2.f
                       : (Pow(2.f * t - 2.f, 2) * ((kBackInOut + 1.f) * (2.f * t - 2.f) + kBackInOut) + 2.f) /
                             2.f;
        case Ease::InElastic:
            // Without the pinned ends the sine would leave a small residue, about -0.0005 at t =
            // 0.
            if (t <= 0.f) return 0.f;
            if (t >= 1.f) return 1.f;
            return -std::pow(2.f, 10.f * t - 10.f) * std::sin((10.f * t - 10.75f) * kElastic);
        case Ease::OutElastic:
            if (t <= 0.f) return 0.f;
            if (t >= 1.f) return 1.f;
            return std::pow(2.f, -10.f * t) * std::sin((10.f * t - 0.75f) * kElastic) + 1.f;
        case Ease::InOutElastic:
            if (t <= 0.f) return 0.f;
            if (t >= 1.f) return 1.f;
            return t < 0.5f
                       ? -(std::pow(2.f, 20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * kElasticInOut)) /
                             2.f
                       : std::pow(2.f, -20.f * t + 10.f) * std::sin((20.f * t - 11.125f) * kElasticInOut) /
                                 2.f +
                             1.f;
        case Ease::InBounce:
            // The bounce played backwards and upside down, so the small hops come first.
            return 1.f - OutBounce(1.f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a full bounce at double speed and half height: t = 0.25 gives (1 -
            // 0.765625) / 2, about 0.117.
            return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) / 2.f : (1.f + OutBounce(2.f * t - 1.f)) / 2.f;
    }
    // Reached only by a value that is no named curve; progress is then linear.
    return t;
}

}  // namespace Engine::Easing
