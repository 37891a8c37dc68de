#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/math/Easing.h"
#include "engine/math/Math.h"

namespace Engine {

namespace Detail {
class TweenPool;

template <class V>
struct TweenTrack {
    std::function<V()> getter;
    std::function<void(V)> setter;
    V start{};
    V end{};
};

// The alpha of a colour; red, green and blue are left as the getter reports them.
struct AlphaTrack {
    std::function<Color()> getter;
    std::function<void(Color)> setter;
    float start = 0.f;
    float end = 0.f;
};

using AnyTweenTrack =
    std::variant<TweenTrack<float>, TweenTrack<Vector2>, TweenTrack<Vector3>, TweenTrack<Color>, AlphaTrack>;
}  // namespace Detail

// Refers to one tween. Once the tween has finished or been killed the handle is inert: setters do
// nothing and IsActive reads false. Copies refer to the same tween.
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle SetEase(Ease ease) const;
    // Only before the tween has started.
    TweenHandle SetDelay(float seconds) const;
    // Called after every step that moves the value.
    TweenHandle OnUpdate(std::function<void()> callback) const;
    // Called once the end value is reached, or on Kill(true).
    TweenHandle OnComplete(std::function<void()> callback) const;

    // Stops the tween. With `complete` the value jumps to its end and OnComplete runs; without it the
    // value stays where it is and OnComplete never runs.
    void Kill(bool complete = false) const;
    bool IsActive() const;

private:
    friend class Detail::TweenPool;
    TweenHandle(std::weak_ptr<Detail::TweenPool> pool, std::uint32_t index, std::uint32_t generation)
        : pool_(std::move(pool)), index_(index), generation_(generation) {}

    std::weak_ptr<Detail::TweenPool> pool_;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// Runs the world's tweens; the world calls Update once per frame. A tween reads its start value from
// the getter when it starts (after its delay) and writes through the setter on every step. Tweens
// advance in creation order; one created during Update first moves on the next Update. Callbacks may
// create and kill tweens freely, their own included.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Tweens a float, Vector2, Vector3 or Color to `endValue` over `duration` seconds. `target` is
    // what KillAll finds it by (usually the object or component whose value moves); it may be null.
    template <class V>
    TweenHandle To(const void* target, std::type_identity_t<std::function<V()>> getter,
                   std::type_identity_t<std::function<void(V)>> setter, V endValue, float duration) {
        static_assert(std::is_same_v<V, float> || std::is_same_v<V, Vector2> || std::is_same_v<V, Vector3> ||
                          std::is_same_v<V, Color>,
                      "tweens move a float, Vector2, Vector3 or Color");
        if (!getter) throw std::invalid_argument("getter");
        if (!setter) throw std::invalid_argument("setter");
        return Add(target, Detail::TweenTrack<V>{std::move(getter), std::move(setter), V{}, endValue},
                   duration);
    }

    // Tweens only the alpha of a colour.
    TweenHandle ToAlpha(const void* target, std::function<Color()> getter, std::function<void(Color)> setter,
                        float endAlpha, float duration);

    void Update(float deltaSeconds);

    // Kills every running tween made with this target (a null target matches nothing); returns how
    // many. Tweens created by the completion callbacks of this call are left running.
    int KillAll(const void* target, bool complete = false);

    // Running tweens, and those of one target.
    std::size_t Count() const;
    std::size_t Count(const void* target) const;

private:
    TweenHandle Add(const void* target, Detail::AnyTweenTrack track, float duration);

    std::shared_ptr<Detail::TweenPool> pool_;
};

}  // namespace Engine
