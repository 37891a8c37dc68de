#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/events/Subject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A bar showing a value between a minimum and a maximum. The value always stays within the range:
// setting it, or moving an end of the range past it, clamps it. The fill rectangle's anchors are
// moved along the slider's direction to cover the normalised value. Sliders only display; they take
// no pointer input.
class Slider final : public Component {
public:
    float minValue() const { return minValue_; }
    void SetMinValue(float value);
    float maxValue() const { return maxValue_; }
    void SetMaxValue(float value);
    float value() const { return value_; }
    // Values that are not numbers are ignored.
    void SetValue(float value);
    // The value as a fraction of the range; 0 when the range is empty.
    float normalizedValue() const;
    void SetNormalizedValue(float fraction);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool value);
    SliderDirection direction() const { return direction_; }
    void SetDirection(SliderDirection direction);

    RectTransform* fillRect() const { return fillRect_.Get(); }
    void SetFillRect(RectTransform* rect);

    // Published after each change of the value, with the new value.
    Observable<float>& OnValueChanged() { return onValueChanged_; }

    void Awake() override;
    void VisitFields(FieldVisitor& v) override;

private:
    float Clamp(float v) const;
    void Apply(float v);
    void UpdateVisuals();

    float minValue_ = 0.f;
    float maxValue_ = 1.f;
    float value_ = 0.f;
    bool wholeNumbers_ = false;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect_;
    Subject<float> onValueChanged_;
};

}  // namespace Engine
