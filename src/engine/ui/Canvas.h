#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

enum class CanvasScaleMode {
    // Layout units are screen pixels times `scaleFactor`.
    ConstantPixelSize,
    // Layout units follow the screen so that a layout made for `referenceResolution` fits any screen.
    ScaleWithScreenSize,
};

// The root of a UI tree drawn over the 3D view. Its rectangle is the whole screen; canvases are
// drawn in `sortingOrder` (ties in the order they were enabled), later ones on top. A canvas
// below another canvas is laid out and drawn as a plain element of the outer one.
class Canvas final : public Component {
public:
    CanvasScaleMode scaleMode() const { return scaleMode_; }
    void SetScaleMode(CanvasScaleMode mode) { scaleMode_ = mode; }
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float factor) { scaleFactor_ = factor; }
    Vector2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 size) { referenceResolution_ = size; }
    // 0 fits the reference width, 1 the reference height; in between blends the two.
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void SetMatchWidthOrHeight(float match) { matchWidthOrHeight_ = match; }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);

    // Screen pixels per layout unit for a screen of the given size.
    float ScaleFor(Vector2 screenSize) const;
    // The canvas's own frame: the whole screen, around the pivot of its RectTransform (the centre
    // if it has none).
    UIFrame RootFrame(const UIModule& ui) const;
    // False for a canvas nested below another one.
    bool IsRootCanvas() const;

    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& v) override;

private:
    float WorkOutScale(Vector2 screen) const;

    // The last scale worked out and what it was worked out from (compared bit for bit): every
    // element laid out under the canvas asks for it, and it changes only with the screen.
    struct ScaleCache {
        Vector2 screen, reference;
        float factor = 0, match = 0, scale = 1;
        CanvasScaleMode mode = CanvasScaleMode::ConstantPixelSize;
        bool valid = false;
    };
    mutable ScaleCache scale_;
    CanvasScaleMode scaleMode_ = CanvasScaleMode::ScaleWithScreenSize;
    float scaleFactor_ = 1.f;
    Vector2 referenceResolution_{720, 1280};
    float matchWidthOrHeight_ = 0.5f;
    int sortingOrder_ = 0;
    bool registered_ = false;
};

}  // namespace Engine
