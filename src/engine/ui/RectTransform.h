#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Engine {

class UIModule;

// A rectangle in screen pixels. Screen pixels start at the bottom-left corner with y pointing up,
// the same convention as a camera's screen points.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    // The left and bottom edges are inside, the right and top edges are not, so neighbours never overlap.
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

// Where a UI element sits on screen: its pivot in screen pixels, the screen pixels per layout unit
// along each axis, and its own rectangle around the pivot in layout units.
struct UIFrame {
    Vector2 pivot;
    Vector2 scale{1, 1};
    Vector2 min;
    Vector2 max;

    Vector2 ToScreen(Vector2 local) const {
        return {pivot.x + local.x * scale.x, pivot.y + local.y * scale.y};
    }
    Vector2 ToLocal(Vector2 screen) const;
    Rect ScreenRect() const;
};

// The layout of a UI element, relative to the rectangle of its parent element (or of the canvas).
// Layout units are canvas units: the canvas scales them to screen pixels. The object's Transform is
// not used by the UI beyond its parent and children.
class RectTransform final : public Component {
public:
    // Fractions of the parent's rectangle that the element's corners are attached to.
    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v) { anchorMin_ = v; }
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v) { anchorMax_ = v; }
    // The point the element is positioned and scaled around, as a fraction of its own rectangle.
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 v) { pivot_ = v; }
    // Offset of the pivot from the anchor point, in layout units.
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
    // Size beyond the distance between the anchors, in layout units (the size itself when the anchors meet).
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }
    // Scales the element and its children around the pivot; z is not used.
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 v) { localScale_ = v; }
    // Lays the element out inside the screen's safe area instead of its parent's full rectangle.
    bool fitSafeArea() const { return fitSafeArea_; }
    void SetFitSafeArea(bool v) { fitSafeArea_ = v; }

    // Computed now from the element, its ancestors, the canvas and the screen size.
    UIFrame Frame() const;
    Rect screenRect() const { return Frame().ScreenRect(); }
    // The element's size in layout units.
    Vector2 rectSize() const;
    // The pivot in screen pixels; z is carried along for code that moves elements in 3D terms and
    // does not affect the layout.
    Vector3 position() const;
    // Moves the pivot to a screen point by changing the anchored position.
    void SetPosition(Vector3 screen);
    void SetPosition(Vector2 screen) { SetPosition(Vector3{screen.x, screen.y, z_}); }
    // The same two, given the frame of the element's parent (ParentFrame()): an element that reads
    // and moves itself several times a frame lays its ancestors out once. Moving an element leaves
    // its parent's frame as it was.
    UIFrame ParentFrame() const;
    Vector3 PositionIn(const UIFrame& parent) const;
    void SetPositionIn(const UIFrame& parent, Vector3 screen);

    void VisitFields(FieldVisitor& v) override;

    // The frame of an element given its parent's frame; `rect` may be null for an object without
    // a RectTransform, which takes its parent's frame unchanged.
    static UIFrame Layout(const RectTransform* rect, const UIFrame& parent, const UIModule& ui);
    // The frame of any object in the UI tree (its canvas's frame for the canvas object itself).
    static UIFrame FrameOf(const GameObject& object, const UIModule& ui);

private:
    // The world's UI module, looked up once: floating bars read and move themselves every frame, and
    // the module lives as long as the world.
    UIModule& ui() const;

    mutable UIModule* ui_ = nullptr;
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100, 100};
    Vector3 localScale_{1, 1, 1};
    bool fitSafeArea_ = false;
    float z_ = 0;
};

}  // namespace Engine
