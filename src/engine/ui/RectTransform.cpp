/*
 * Turns anchors, pivots, offsets and scales into screen frames. FrameOf climbs the parents until
 * it meets a root canvas or runs out of them, and Layout then applies one element at a time on the
 * way back down. No frame is cached, so each reading of a size or position walks the ancestors
 * again, unless the caller holds the parent's frame and uses the variants that take it. Moving an
 * element runs the same layout with a zero offset and converts the difference back to layout
 * units.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIModule.h"

namespace Engine {

namespace {

// A zero scale would make every screen point map to the same place; keep the inverse finite.
float SafeDivide(float value, float by) {
    // An axis scaled to almost nothing sends each screen coordinate to local 0, the pivot.
    if (std::fabs(by) < 1e-6f) return 0.f;
    return value / by;
}

Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}

// The screen in pixels, for objects that are not below any canvas.
UIFrame ScreenFrame(const UIModule& ui) {
    UIFrame f;
    f.max = ui.screenSize();
    return f;
}

}  // namespace

Vector2 UIFrame::ToLocal(Vector2 screen) const {
    return {SafeDivide(screen.x - pivot.x, scale.x), SafeDivide(screen.y - pivot.y, scale.y)};
}

// A negative scale swaps the corners, so the smaller and larger coordinates are picked per axis to
// keep width and height from going negative.
Rect UIFrame::ScreenRect() const {
    Vector2 a = ToScreen(min), b = ToScreen(max);
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

UIFrame RectTransform::Layout(const RectTransform* rect, const UIFrame& parent, const UIModule& ui) {
    if (rect == nullptr) return parent;
    Vector2 pmin = parent.min, pmax = parent.max;
    if (rect->fitSafeArea_) {
        // The safe area is in screen pixels, so it is brought into the parent's units before it is
        // intersected with the parent's rectangle.
        Rect safe = ui.safeArea();
        Vector2 a = parent.ToLocal(safe.min()), b = parent.ToLocal(safe.max());
        pmin = {std::max(pmin.x, std::min(a.x, b.x)), std::max(pmin.y, std::min(a.y, b.y))};
        pmax = {std::min(pmax.x, std::max(a.x, b.x)), std::min(pmax.y, std::max(a.y, b.y))};
        // Where the two do not overlap, the maximum is raised to the minimum, which leaves an
        // empty area rather than a negative one.
        pmax = {std::max(pmax.x, pmin.x), std::max(pmax.y, pmin.y)};
    }
    // For one axis with a parent from 0 to 200, both anchors and the pivot at 0.5, a size delta of
    // 100 and an offset of 10, the size is 100, the anchor point 100 and the pivot 110, with the
    // rectangle running from -50 to 50 around it.
    const Vector2 psize = pmax - pmin;
    const Vector2 anchorLo = pmin + Mul(psize, rect->anchorMin_);
    const Vector2 anchorHi = pmin + Mul(psize, rect->anchorMax_);
    const Vector2 size = anchorHi - anchorLo + rect->sizeDelta_;
    const Vector2 anchorPoint = anchorLo + Mul(anchorHi - anchorLo, rect->pivot_);
    const Vector2 localPivot = anchorPoint + rect->anchoredPosition_;

    UIFrame f;
    f.pivot = parent.ToScreen(localPivot);
    f.scale = Mul(parent.scale, {rect->localScale_.x, rect->localScale_.y});
    f.min = -Mul(size, rect->pivot_);
    f.max = Mul(size, Vector2::one() - rect->pivot_);
    return f;
}

UIFrame RectTransform::FrameOf(const GameObject& object, const UIModule& ui) {
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
        return canvas->RootFrame(ui);
    UIFrame parent = object.parent() ? FrameOf(*object.parent(), ui) : ScreenFrame(ui);
    return Layout(object.GetComponent<RectTransform>(), parent, ui);
}

UIModule& RectTransform::ui() const {
    if (!ui_) ui_ = &world().Module<UIModule>();
    return *ui_;
}

UIFrame RectTransform::Frame() const {
    return FrameOf(gameObject(), ui());
}

Vector2 RectTransform::rectSize() const {
    UIFrame f = Frame();
    return f.max - f.min;
}

Vector3 RectTransform::position() const {
    Vector2 p = Frame().pivot;
    return {p.x, p.y, z_};
}

UIFrame RectTransform::ParentFrame() const {
    const UIModule& ui = this->ui();
    return gameObject().parent() ? FrameOf(*gameObject().parent(), ui) : ScreenFrame(ui);
}

Vector3 RectTransform::PositionIn(const UIFrame& parent) const {
    // As FrameOf lays the element out: a root canvas takes its own frame.
    const UIModule& ui = this->ui();
    if (const Canvas* canvas = gameObject().GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) {
        const Vector2 p = canvas->RootFrame(ui).pivot;
        return {p.x, p.y, z_};
    }
    const Vector2 p = Layout(this, parent, ui).pivot;
    return {p.x, p.y, z_};
}

void RectTransform::SetPosition(Vector3 screen) {
    SetPositionIn(ParentFrame(), screen);
}

void RectTransform::SetPositionIn(const UIFrame& parent, Vector3 screen) {
    // Stored before the canvas check, so a root canvas records z although its frame is not moved
    // from here.
    z_ = screen.z;
    UIModule& ui = this->ui();
    if (const Canvas* canvas = gameObject().GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) return;
    // The anchored position that puts the pivot on the point: the layout with a zero offset tells
    // where the anchor point lands.
    Vector2 saved = anchoredPosition_;
    anchoredPosition_ = {};
    UIFrame atAnchor = Layout(this, parent, ui);
    anchoredPosition_ = saved;
    Vector2 delta = parent.ToLocal({screen.x, screen.y}) - parent.ToLocal(atAnchor.pivot);
    // A result that overflowed or is NaN leaves the element where it was.
    if (std::isfinite(delta.x) && std::isfinite(delta.y)) anchoredPosition_ = delta;
}

void RectTransform::VisitFields(FieldVisitor& v) {
    v("anchorMin", anchorMin_)("anchorMax", anchorMax_)("pivot", pivot_)("anchoredPosition",
                                                                         anchoredPosition_);
    v("sizeDelta", sizeDelta_)("localScale", localScale_)("fitSafeArea", fitSafeArea_);
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::RectTransform, RectTransform)
