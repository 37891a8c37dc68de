#pragma once

namespace Engine {

// Robert Penner's easing curves.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

namespace Easing {

// What a tween uses when none is chosen.
inline constexpr Ease Default = Ease::OutQuad;

// The eased progress for `t` in [0, 1] (clamped). Every curve maps 0 to 0 and 1 to 1; the back and
// elastic curves overshoot in between.
float Evaluate(Ease ease, float t);

}  // namespace Easing
}  // namespace Engine
