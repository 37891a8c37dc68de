/*
 * Checks a seeded random generator: its sequences repeat for a seed and stay pinned, its ranges
 * keep their bounds, and its results spread evenly. Each test seeds its own generator with a
 * constant, so even the statistical checks see the same draws on every run. Their tolerances
 * therefore only have to tell a right mapping from a skewed one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/math/Random.h"

namespace Engine {
namespace {

// Draws a mix of every kind, so a change to any mapping shows up.
std::vector<float> MixedDraws(Random& random, int count) {
    // Each round adds eight floats, one each from the first three calls, then three and two, so
    // 200 rounds compare 1600 values. The integers lie in [-100, 100) and convert to float
    // exactly.
    std::vector<float> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<float>(random.Range(-100, 100)));
        out.push_back(random.Range(-0.8f, 0.8f));
        out.push_back(random.Value());
        Vector3 s = random.InsideUnitSphere();
        out.insert(out.end(), {s.x, s.y, s.z});
        Vector2 c = random.InsideUnitCircle();
        out.insert(out.end(), {c.x, c.y});
    }
    return out;
}

TEST(RandomTest, SameSeedGivesSameSequenceAndReseedingRestartsIt) {
    Random a(1234), b(1234), other(1235);
    const std::vector<float> first = MixedDraws(a, 200);
    EXPECT_EQ(first, MixedDraws(b, 200));
    EXPECT_NE(first, MixedDraws(other, 200));
    // The generator is 200 rounds in by now, so a match means reseeding leaves nothing over from
    // earlier draws.
    a.Seed(1234);
    EXPECT_EQ(first, MixedDraws(a, 200));
}

TEST(RandomTest, SequenceIsPinnedAcrossPlatforms) {
    // The raw engine is fixed by the standard (the 10000th output for the default seed).
    Random raw(5489);
    uint32_t bits = 0;
    for (int i = 0; i < 10000; ++i) bits = raw.NextBits();
    EXPECT_EQ(bits, 4123659995u);

    // Our own mappings: recorded once; a change here changes every seeded run and replay.
    Random random(7);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(random.Range(0, 100));
    EXPECT_EQ(ints, (std::vector<int>{7, 22, 77, 31, 43, 97, 72, 45}));
    // This draw follows the eight integers, so it also shifts if Range starts to consume a
    // different number of raw outputs.
    EXPECT_FLOAT_EQ(random.Value(), 0.977989554f);
}

struct IntRangeCase {
    int min, max;
};

TEST(RandomTest, IntegerRangeIsHalfOpenAndEmptyRangeGivesMin) {
    // The span from INT_MIN to INT_MAX is 2^32 - 1, too large for an int. The last two cases are
    // empty and reversed: {7, 3} must give 7.
    const IntRangeCase cases[] = {{0, 10},
                                  {-5, 5},
                                  {0, 1},
                                  {-1, 0},
                                  {100, 103},
                                  {INT_MIN, INT_MAX},
                                  {INT_MIN, INT_MIN + 1},
                                  {INT_MAX - 1, INT_MAX},
                                  {5, 5},
                                  {7, 3}};
    Random random(99);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = random.Range(c.min, c.max);
            if (c.max <= c.min) {
                ASSERT_EQ(v, c.min);
            } else {
                ASSERT_GE(v, c.min);
                ASSERT_LT(v, c.max);
            }
            seen.insert(v);
        }
        // Small ranges: every value comes up.
        const int64_t span = static_cast<int64_t>(c.max) - c.min;
        // Ten values at most in 2000 draws leave practically no chance of missing one; wider spans
        // could not be covered, and empty ones have nothing to count.
        if (span > 0 && span <= 10) {
            EXPECT_EQ(static_cast<int64_t>(seen.size()), span);
        }
    }
}

TEST(RandomTest, IntegerRangeIsUnbiasedForWideSpans) {
    // Span 3 * 2^30: a plain modulo would put half the results in the first third.
    Random random(3);
    const int min = INT_MIN;
    // The sum is done in 64 bits because 3 * 2^30 does not fit an int; the result, 2^30, does.
    const int max = static_cast<int>(static_cast<int64_t>(INT_MIN) + 3 * (int64_t{1} << 30));
    const int64_t firstThirdEnd = static_cast<int64_t>(INT_MIN) + (int64_t{1} << 30);
    int inFirstThird = 0;
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) inFirstThird += random.Range(min, max) < firstThirdEnd ? 1 : 0;
    // With a modulo, the top quarter of the 2^32 raw values would wrap onto the first third and
    // raise its share from 1/3 to 1/2, far outside the tolerance.
    EXPECT_NEAR(static_cast<double>(inFirstThird) / draws, 1.0 / 3.0, 0.02);
}

TEST(RandomTest, FloatRangeIsClosedAndReachesBothEnds) {
    EXPECT_EQ(Random::UnitFromBits(0), 0.f);
    EXPECT_EQ(Random::UnitFromBits(UINT32_MAX), 1.f);
    // Floats just below 2^32 lie 256 apart, so 2^32 - 257 still converts to less than 2^32. Only
    // the very top of the raw range may give 1.
    EXPECT_LT(Random::UnitFromBits(UINT32_MAX - 256), 1.f);

    struct Case {
        float min, max;
    };
    // {3, 1} shows that reversed bounds are accepted. In the last case max - min is about 6.8e38,
    // beyond the largest float, yet results must stay finite and within the bounds.
    const Case cases[] = {{0.f, 1.f}, {-0.8f, 0.8f}, {1.f, 1.5f},        {0.8f, 1.3f},
                          {2.f, 2.f}, {3.f, 1.f},    {-3.4e38f, 3.4e38f}};
    Random random(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "]");
        const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        // Each starts at the opposite end, so the first draw replaces both.
        float seenLo = hi, seenHi = lo;
        for (int i = 0; i < 5000; ++i) {
            const float v = random.Range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seenLo = std::min(seenLo, v);
            seenHi = std::max(seenHi, v);
        }
        // Spread over the whole range, not stuck near one end.
        EXPECT_LE(seenLo, lo + (hi - lo) * 0.01f);
        EXPECT_GE(seenHi, hi - (hi - lo) * 0.01f);
    }
    for (int i = 0; i < 5000; ++i) {
        const float v = random.Value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
    }
}

TEST(RandomTest, PointsLieInsideAndFillTheUnitSphereAndCircle) {
    Random random(11);
    Vector3 sphereSum;
    int sphereOuter = 0;
    std::set<int> octants;
    for (int i = 0; i < 4000; ++i) {
        const Vector3 p = random.InsideUnitSphere();
        ASSERT_LE(p.sqrMagnitude(), 1.f);
        sphereSum += p;
        if (p.magnitude() > 0.9f) ++sphereOuter;
        // The three signs form a number from 0 to 7: (0.2, -0.1, 0.5) gives 1 | 0 | 4 = 5.
        octants.insert((p.x > 0) | (p.y > 0) << 1 | (p.z > 0) << 2);
    }
    EXPECT_EQ(octants.size(), 8u);
    // Points spread evenly about the centre nearly cancel out, so a mean away from zero reveals a
    // lean to one side.
    EXPECT_LT((sphereSum / 4000.f).magnitude(), 0.05f);
    // Uniform in volume: 1 - 0.9^3 = 27% of points lie in the outer shell.
    EXPECT_NEAR(sphereOuter / 4000.0, 0.271, 0.03);

    Vector2 circleSum;
    int circleOuter = 0;
    for (int i = 0; i < 4000; ++i) {
        const Vector2 p = random.InsideUnitCircle();
        ASSERT_LE(p.sqrMagnitude(), 1.f);
        circleSum += p;
        if (p.magnitude() > 0.9f) ++circleOuter;
    }
    EXPECT_LT((circleSum / 4000.f).magnitude(), 0.05f);
    // Uniform in area: 1 - 0.9^2 = 19% of points lie in the outer ring. Drawing the radius evenly
    // would put only 10% there.
    EXPECT_NEAR(circleOuter / 4000.0, 0.19, 0.03);
}

}  // namespace
}  // namespace Engine
