/*
 * Clamps a value to a range and shows it by moving the anchors of a fill rectangle. The setters
 * for the value, the ends of the range and whole-number mode go through Apply, which clamps,
 * redraws the fill and then publishes a real change. Direction and fill changes redraw only, and
 * Awake settles the loaded fields without publishing.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"

namespace Engine {

namespace {

[[maybe_unused]] const bool registeredEnums = [] {
    EnumRegistry::Register(typeid(SliderDirection),
                           EnumInfo{{{static_cast<int>(SliderDirection::LeftToRight), "LeftToRight"},
                                     {static_cast<int>(SliderDirection::RightToLeft), "RightToLeft"},
                                     {static_cast<int>(SliderDirection::BottomToTop), "BottomToTop"},
                                     {static_cast<int>(SliderDirection::TopToBottom), "TopToBottom"}}});
    return true;
}();

}  // namespace

float Slider::Clamp(float v) const {
    // A range given upside down still bounds the value between its two ends.
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers_ ? std::round(v) : v;
}

// The fill is updated before the event, so a handler finds the bar already showing the new value.
// Setting an equal value publishes nothing.
void Slider::Apply(float v) {
    const float next = Clamp(v);
    const bool changed = next != value_;
    value_ = next;
    UpdateVisuals();
    if (changed) onValueChanged_.OnNext(value_);
}

void Slider::SetValue(float value) {
    // Infinity is let through because it clamps to an end of the range.
    if (std::isnan(value)) return;
    Apply(value);
}

void Slider::SetMinValue(float value) {
    if (!std::isfinite(value)) return;
    minValue_ = value;
    // With a range of 0 to 10 and a value of 3, raising the minimum to 5 moves the value to 5 and
    // publishes it.
    Apply(value_);
}

void Slider::SetMaxValue(float value) {
    if (!std::isfinite(value)) return;
    maxValue_ = value;
    Apply(value_);
}

float Slider::normalizedValue() const {
    if (Mathf::Approximately(minValue_, maxValue_)) return 0.f;
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float fraction) {
    if (std::isnan(fraction)) return;
    // A fraction of 0.25 over 10 to 20 becomes 12.5, which whole-number mode then rounds to 13.
    Apply(Mathf::Lerp(minValue_, maxValue_, fraction));
}

void Slider::SetWholeNumbers(bool value) {
    wholeNumbers_ = value;
    Apply(value_);
}

void Slider::SetDirection(SliderDirection direction) {
    direction_ = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
    fillRect_ = rect;
    UpdateVisuals();
}

void Slider::Awake() {
    // Authored values arrive as they were written; bring them into range once.
    if (!std::isfinite(minValue_)) minValue_ = 0.f;
    if (!std::isfinite(maxValue_)) maxValue_ = 1.f;
    if (std::isnan(value_)) value_ = minValue_;
    value_ = Clamp(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    RectTransform* fill = fillRect_.Get();
    if (!fill) return;
    const float t = normalizedValue();
    // Both anchors are read first because only the axis of the direction is rewritten; the other
    // keeps the extent it had.
    Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
    switch (direction_) {
        case SliderDirection::LeftToRight:
            lo.x = 0.f;
            hi.x = t;
            break;
        case SliderDirection::RightToLeft:
            // At a quarter full the fill spans 0.75 to 1, growing from the right edge.
            lo.x = 1.f - t;
            hi.x = 1.f;
            break;
        case SliderDirection::BottomToTop:
            lo.y = 0.f;
            hi.y = t;
            break;
        case SliderDirection::TopToBottom:
            lo.y = 1.f - t;
            hi.y = 1.f;
            break;
    }
    fill->SetAnchorMin(lo);
    fill->SetAnchorMax(hi);
}

void Slider::VisitFields(FieldVisitor& v) {
    v("minValue", minValue_)("maxValue", maxValue_)("value", value_)("wholeNumbers", wholeNumbers_);
    v("direction", direction_)("fillRect", fillRect_);
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::Slider, Slider)
