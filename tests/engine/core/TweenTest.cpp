/*
 * Tests the easing curves and the tween manager that moves values along them. A tween is made from
 * a getter, a setter, an end value and a duration, and the returned handle sets its ease, delay
 * and callbacks or kills it. Nothing moves until the manager is updated with a time step, so the
 * tests pick steps whose results can be worked out by hand. Many record callbacks in a shared log
 * to check order and number of calls, including callbacks that kill or create tweens or destroy
 * the manager. The last test runs tweens through a world's tick.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/Easing.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/core/World.h"

namespace {

using Engine::Color;
using Engine::Ease;
using Engine::TweenHandle;
using Engine::TweenManager;
using Engine::Vector3;
namespace Easing = Engine::Easing;

TEST(EasingTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by integer value, so a curve is covered only if its value lies between those
    // of Linear and InOutBounce.
    for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i) {
        Ease ease = static_cast<Ease>(i);
        EXPECT_NEAR(Easing::Evaluate(ease, 0.f), 0.f, 1e-5f) << "curve " << i;
        EXPECT_NEAR(Easing::Evaluate(ease, 1.f), 1.f, 1e-5f) << "curve " << i;
        // Outside [0, 1] the progress is clamped.
        EXPECT_NEAR(Easing::Evaluate(ease, -1.f), 0.f, 1e-5f) << "curve " << i;
        EXPECT_NEAR(Easing::Evaluate(ease, 2.f), 1.f, 1e-5f) << "curve " << i;
    }
}

TEST(EasingTest, KnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Points chosen to reach the separate pieces of a curve. OutBounce at 0.2 is on its first arc,
    // 7.5625 * 0.04 = 0.3025. InBounce mirrors it: at 0.5 it is 1 - 0.765625 = 0.234375, and
    // InOutBounce at 0.25 is half of that, 0.1171875.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutSine, 1.f / 3.f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBounce, 0.9f, 0.988125f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::InOutBounce, 0.75f, 0.8828125f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f)
            << "curve " << static_cast<int>(c.ease) << " at " << c.t;
    }
    // The tests below that set no ease rely on this default.
    EXPECT_EQ(Easing::Default, Ease::OutQuad);
}

// Only the progress is clamped, not the result: these curves must leave [0, 1] on the way.
TEST(EasingTest, BackAndElasticOvershoot) {
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.7f), 1.f);
    EXPECT_LT(Easing::Evaluate(Ease::InElastic, 0.9f), 0.f);
    EXPECT_GT(Easing::Evaluate(Ease::OutElastic, 0.1f), 1.f);
}

// Gives each test its own manager and an empty log, so counts and callback order start from
// nothing.
class TweenTest : public ::testing::Test {
protected:
    // The lambdas hold a reference to the caller's float, so it must outlive any update that still
    // steps the tween. The target serves only to group tweens for Count and KillAll.
    TweenHandle FloatTween(float& value, float end, float duration, const void* target = nullptr) {
        return tweens.To<float>(
            target, [&value] { return value; }, [&value](float v) { value = v; }, end, duration);
    }

    TweenManager tweens;
    std::vector<std::string> log;
};

TEST_F(TweenTest, FloatUsesDefaultEaseAndCompletesExactlyOnce) {
    float x = 0.f;
    TweenHandle h = FloatTween(x, 10.f, 1.f).OnComplete([&] { log.push_back("done"); });
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(tweens.Count(), 1u);

    tweens.Update(0.5f);
    EXPECT_FLOAT_EQ(x, 7.5f);  // out-quad at one half
    EXPECT_TRUE(log.empty());

    tweens.Update(0.7f);  // overshooting the duration lands exactly on the end value
    // Exact comparison on purpose: the last step has to land on the end value itself, without
    // rounding from the curve.
    EXPECT_EQ(x, 10.f);
    EXPECT_EQ(log, std::vector<std::string>{"done"});
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(tweens.Count(), 0u);

    // One more update shows that the callback isn't repeated.
    tweens.Update(1.f);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    float x = 0.f;
    int updates = 0;
    FloatTween(x, 10.f, 1.f).SetEase(Ease::Linear).SetDelay(1.f).OnUpdate([&] { ++updates; });

    tweens.Update(0.5f);
    EXPECT_EQ(x, 0.f);
    EXPECT_EQ(updates, 0);
    x = 4.f;  // moved by something else while the tween waits

    // The delay runs out exactly here. The start is read as 4 and progress is 0, so the value
    // stays at 4, but the step already counts as an update. The next one gives 4 + 6 * 0.5 = 7.
    tweens.Update(0.5f);
    EXPECT_FLOAT_EQ(x, 4.f);
    tweens.Update(0.5f);
    EXPECT_FLOAT_EQ(x, 7.f);
    tweens.Update(0.5f);
    EXPECT_EQ(x, 10.f);
    EXPECT_EQ(updates, 3);
}

TEST_F(TweenTest, DelayElapsedInsideAFrameCountsTowardTheTween) {
    float x = 0.f;
    FloatTween(x, 1.f, 1.f).SetEase(Ease::Linear).SetDelay(0.25f);
    // 0.25 of the step pays off the delay and the remaining 0.5 moves the tween halfway.
    tweens.Update(0.75f);
    EXPECT_FLOAT_EQ(x, 0.5f);
}

TEST_F(TweenTest, ZeroAndNegativeDurationsCompleteOnFirstUpdate) {
    float a = 0.f, b = 0.f;
    FloatTween(a, 3.f, 0.f).OnComplete([&] { log.push_back("a"); });
    FloatTween(b, 5.f, -1.f).OnComplete([&] { log.push_back("b"); });
    // Even with no duration, creating a tween writes nothing; the end value arrives with the first
    // update, though that update has zero length.
    EXPECT_EQ(a, 0.f);

    tweens.Update(0.f);

    EXPECT_EQ(a, 3.f);
    EXPECT_EQ(b, 5.f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(TweenTest, CompletionsRunInCreationOrder) {
    float a = 0.f, b = 0.f, c = 0.f;
    FloatTween(a, 1.f, 0.5f).OnComplete([&] { log.push_back("a"); });
    FloatTween(b, 1.f, 0.2f).OnComplete([&] { log.push_back("b"); });
    FloatTween(c, 1.f, 0.5f).OnComplete([&] { log.push_back("c"); });

    tweens.Update(0.3f);
    EXPECT_EQ(log, std::vector<std::string>{"b"});
    // Both remaining tweens pass 0.5 in this update, so the log shows creation order for ties
    // within one step.
    tweens.Update(0.3f);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    float a = 0.f, b = 0.f, c = 0.f;
    TweenHandle ha = FloatTween(a, 10.f, 1.f).SetEase(Ease::Linear).OnComplete([&] { log.push_back("a"); });
    TweenHandle hb = FloatTween(b, 10.f, 1.f).OnComplete([&] { log.push_back("b"); });
    TweenHandle hc = FloatTween(c, 10.f, 1.f).SetDelay(5.f).OnComplete([&] { log.push_back("c"); });
    tweens.Update(0.5f);

    // A plain kill leaves the value where it stood, 5 after half of a linear run, and calls no
    // completion.
    ha.Kill();
    hb.Kill(true);
    hc.Kill(true);  // never started: jumps to the end all the same
    ha.Kill(true);  // already dead: nothing

    EXPECT_FLOAT_EQ(a, 5.f);
    EXPECT_EQ(b, 10.f);
    EXPECT_EQ(c, 10.f);
    // Completing kills call back at once, in the order of the kills, before any further update.
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(tweens.Count(), 0u);
    tweens.Update(1.f);
    EXPECT_FLOAT_EQ(a, 5.f);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TweenTest, StaleHandleDoesNotReachATweenReusingItsSlot) {
    float a = 0.f, b = 0.f;
    TweenHandle old = FloatTween(a, 1.f, 1.f);
    old.Kill();
    tweens.Update(0.f);  // the slot is free again
    TweenHandle fresh = FloatTween(b, 1.f, 1.f).SetEase(Ease::Linear);

    // Setters on a dead handle do nothing but can still be chained. Had they reached the new
    // tween, its delay of 10 would leave `b` at 0 instead of 0.5 after the update below.
    old.SetEase(Ease::InQuad).SetDelay(10.f).OnComplete([&] { log.push_back("old"); });
    old.Kill(true);

    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    tweens.Update(0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_TRUE(log.empty());
    // A default-made handle belongs to no manager and must be as harmless as a dead one.
    EXPECT_FALSE(TweenHandle{}.IsActive());
    TweenHandle{}.Kill(true);
}

TEST_F(TweenTest, KillAllOnATarget) {
    int view = 0, other = 0;
    float a = 0.f, b = 0.f, c = 0.f;
    FloatTween(a, 1.f, 1.f, &view).OnComplete([&] { log.push_back("a"); });
    FloatTween(b, 1.f, 1.f, &other).OnComplete([&] { log.push_back("b"); });
    FloatTween(c, 1.f, 1.f, &view).OnComplete([&] {
        log.push_back("c");
        // Runs inside the KillAll call below, on the same target, so a loop that kept picking up
        // new tweens would take this one too.
        FloatTween(a, 2.f, 1.f, &view);  // made during KillAll: left running
    });
    EXPECT_EQ(tweens.Count(&view), 2u);

    // Counts only the two tweens that existed when the call began.
    EXPECT_EQ(tweens.KillAll(&view, true), 2);

    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(tweens.Count(&view), 1u);
    EXPECT_EQ(tweens.Count(&other), 1u);
    EXPECT_EQ(tweens.KillAll(nullptr), 0);
    // This is the tween made in the callback; killed without completing, it leaves just the one on
    // `other`.
    EXPECT_EQ(tweens.KillAll(&view), 1);
    EXPECT_EQ(tweens.Count(), 1u);
}

// A target whose last tween ended hands its index entry on: the next target must own it alone.
TEST_F(TweenTest, TargetsComeAndGoWithoutSeeingEachOthersTweens) {
    int first = 0, second = 0, third = 0;
    float a = 0.f, b = 0.f, c = 0.f;
    FloatTween(a, 1.f, 0.5f, &first);
    FloatTween(b, 1.f, 2.f, &second);
    tweens.Update(1.f);  // the first target's tween ends
    EXPECT_EQ(tweens.Count(&first), 0u);
    // Two tweens on a new target, made after the first target's entry was given up: neither may be
    // found through the old address.
    FloatTween(c, 1.f, 1.f, &third);
    FloatTween(c, 2.f, 1.f, &third);
    EXPECT_EQ(tweens.KillAll(&first), 0);
    EXPECT_EQ(tweens.Count(&third), 2u);
    EXPECT_EQ(tweens.KillAll(&second), 1);
    EXPECT_EQ(tweens.KillAll(&third), 2);
    // A target that had dropped out can come back and is counted afresh.
    FloatTween(a, 3.f, 1.f, &first);
    EXPECT_EQ(tweens.Count(&first), 1u);
    EXPECT_EQ(tweens.Count(), 1u);
}

TEST_F(TweenTest, CallbacksKillingDuringUpdate) {
    int target = 0;
    float a = 0.f, b = 0.f, c = 0.f, d = 0.f;
    // Declared before the tweens so that the callbacks can capture them by reference; they are
    // assigned by the time an update runs a callback.
    TweenHandle ha, hb;
    // `a` kills itself on its first step, `b` kills `c` (later in the order) and all tweens on `target`.
    ha = FloatTween(a, 1.f, 1.f).OnUpdate([&] { ha.Kill(); }).OnComplete([&] { log.push_back("a"); });
    hb = FloatTween(b, 1.f, 1.f).OnUpdate([&] {
        log.push_back("b");
        tweens.KillAll(&target);
    });
    FloatTween(c, 1.f, 1.f, &target).OnUpdate([&] { log.push_back("c"); });
    FloatTween(d, 1.f, 1.f).OnUpdate([&] { log.push_back("d"); });

    // `a` is written before its callback kills it, so it stops at 0.75, the default ease at one
    // half. `c` is killed before its turn comes and is never written.
    tweens.Update(0.5f);
    tweens.Update(0.5f);

    EXPECT_GT(a, 0.f);
    EXPECT_LT(a, 1.f);
    EXPECT_EQ(c, 0.f);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "d", "b", "d"}));
}

TEST_F(TweenTest, CompletionCallbacksMayStartTweensAndKillTheirTarget) {
    int target = 0;
    float a = 0.f, b = 0.f, chained = 0.f;
    FloatTween(a, 1.f, 0.5f, &target).OnComplete([&] {
        log.push_back("a done");
        // The running tween is on this target too, but its completion is already under way and
        // must not run again: "a done" appears once in the log.
        tweens.KillAll(&target, true);  // finishes `b` at once
        FloatTween(chained, 1.f, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
            log.push_back("chained done");
        });
    });
    FloatTween(b, 1.f, 2.f, &target).OnComplete([&] { log.push_back("b done"); });

    tweens.Update(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"a done", "b done"}));
    EXPECT_EQ(b, 1.f);
    EXPECT_EQ(chained, 0.f);  // created during this update: moves from the next one

    // The chained tween starts counting here: 0.25 of 0.5 is halfway.
    tweens.Update(0.25f);
    EXPECT_FLOAT_EQ(chained, 0.5f);
    tweens.Update(0.25f);
    EXPECT_EQ(log.back(), "chained done");
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, KillWithCompleteFromOwnUpdateAndReplacingOwnCallback) {
    float a = 0.f, b = 0.f;
    TweenHandle ha, hb;
    // Killing with completion from the tween's own step must finish it once: the value jumps to 4
    // and "a" is logged a single time over both updates.
    ha = FloatTween(a, 4.f, 1.f).OnUpdate([&] { ha.Kill(true); }).OnComplete([&] { log.push_back("a"); });
    hb = FloatTween(b, 1.f, 1.f).OnUpdate([&] {
        log.push_back("first");
        // Replaces the callback while it is still executing; the new one is first used on the next
        // update.
        hb.OnUpdate([&] { log.push_back("second"); });
    });

    tweens.Update(0.25f);
    tweens.Update(0.25f);

    EXPECT_EQ(a, 4.f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "first", "second"}));
}

TEST_F(TweenTest, VectorColourAndAlpha) {
    Vector3 position{0, 0, 0};
    Color tint{0, 0, 0, 1};
    Color icon{1, 0.5f, 0.25f, 0};
    tweens
        .To<Vector3>(
            nullptr, [&] { return position; }, [&](Vector3 v) { position = v; }, Vector3{2, 4, -6}, 1.f)
        .SetEase(Ease::Linear);
    tweens
        .To<Color>(
            nullptr, [&] { return tint; }, [&](Color c) { tint = c; }, Color{1, 0, 0.5f, 0}, 1.f)
        .SetEase(Ease::Linear);
    // The getter and setter handle the whole colour, but the end value is a single float for the
    // alpha.
    tweens
        .ToAlpha(
            nullptr, [&] { return icon; }, [&](Color c) { icon = c; }, 1.f, 1.f)
        .SetEase(Ease::Linear);

    tweens.Update(0.5f);
    EXPECT_EQ(position, (Vector3{1, 2, -3}));
    EXPECT_EQ(tint, (Color{0.5f, 0, 0.25f, 0.5f}));
    EXPECT_EQ(icon, (Color{1, 0.5f, 0.25f, 0.5f}));

    // Changed between steps to show that each step starts from the current colour; writing back a
    // colour saved at the start would restore red to 1.
    icon.r = 0.f;  // the alpha tween leaves the other channels to whoever sets them
    tweens.Update(0.5f);
    EXPECT_EQ(icon, (Color{0, 0.5f, 0.25f, 1}));
}

TEST_F(TweenTest, MissingAccessorsAreRejected) {
    float x = 0.f;
    EXPECT_THROW(tweens.To<float>(
                     nullptr, nullptr, [&](float v) { x = v; }, 1.f, 1.f),
                 std::invalid_argument);
    EXPECT_THROW(tweens.To<float>(
                     nullptr, [&] { return x; }, nullptr, 1.f, 1.f),
                 std::invalid_argument);
    // The throw must come before anything is registered.
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST(TweenManagerLifetimeTest, CallbackDestroyingTheManagerAndHandlesOutlivingIt) {
    // Held by pointer so that a callback can destroy the manager in the middle of its own update.
    auto tweens = std::make_unique<TweenManager>();
    float a = 0.f, b = 0.f;
    TweenHandle ha = tweens->To<float>(
        nullptr, [&] { return a; }, [&](float v) { a = v; }, 1.f, 1.f);
    // After this callback returns, the update has no manager left to work on and must stop without
    // touching its members or the next tween.
    ha.OnUpdate([&] { tweens.reset(); });
    TweenHandle hb = tweens->To<float>(
        nullptr, [&] { return b; }, [&](float v) { b = v; }, 1.f, 1.f);

    tweens->Update(0.5f);

    EXPECT_EQ(tweens, nullptr);
    EXPECT_EQ(b, 0.f);  // the rest of that update is abandoned
    EXPECT_FALSE(ha.IsActive());
    // Completing through a handle whose manager is gone does nothing, so `b` keeps its value.
    hb.Kill(true);
    EXPECT_EQ(b, 0.f);
}

TEST(TweenWorldTest, WorldTicksTweensAndDropsThoseOfDestroyedObjects) {
    Engine::World world;
    world.CreateScene("Main");
    Engine::GameObject& object = world.CreateObject("view");
    // Serves both as the tween's target and as the raw pointer its accessors use, so the tween
    // must be gone before it could step a destroyed transform.
    Engine::Transform* transform = &object.transform();
    int completed = 0;
    world.Tweens()
        .To<Vector3>(
            transform, [transform] { return transform->localPosition(); },
            [transform](Vector3 p) { transform->SetLocalPosition(p); }, Vector3{0, -2, 0}, 1.f)
        .SetEase(Ease::OutBounce)
        .OnComplete([&] { ++completed; });

    world.Tick(0.5f);
    // OutBounce at one half is 0.765625, so y is about -1.53125.
    EXPECT_NEAR(transform->localPosition().y, -2.f * 0.765625f, 1e-4f);

    world.Destroy(object);
    world.Tick(0.1f);
    EXPECT_EQ(world.Tweens().Count(), 0u);
    // Long enough to have finished the tween had it survived; the zero count shows that it was
    // dropped without completing.
    world.Tick(1.f);
    EXPECT_EQ(completed, 0);
}

}  // namespace
