/*
 * Works out how many screen pixels one layout unit covers and builds the root frame of a UI tree
 * from it. RootFrame asks ScaleFor, which answers from a cache and turns to WorkOutScale when an
 * input has changed. The setters therefore need not clear the cache. Enabling and disabling add
 * the canvas to the world's UIModule and take it out again, with a flag that keeps the two calls
 * paired.
 */
#include "engine/ui/Canvas.h"

#include <cmath>
#include <cstdint>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/UIModule.h"
#include "engine/math/Math.h"

namespace Engine {

namespace {

// Only the initialiser matters: it registers the enum's value names during static initialisation.
[[maybe_unused]] const bool registeredEnums = [] {
    EnumRegistry::Register(
        typeid(CanvasScaleMode),
        EnumInfo{{{static_cast<int>(CanvasScaleMode::ConstantPixelSize), "ConstantPixelSize"},
                  {static_cast<int>(CanvasScaleMode::ScaleWithScreenSize), "ScaleWithScreenSize"}}});
    return true;
}();

}  // namespace

void Canvas::SetSortingOrder(int order) {
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    if (registered_) world().Module<UIModule>().SortingChanged();
}

float Canvas::ScaleFor(Vector2 screen) const {
    // Comparing bits lets a NaN input match itself, so it still hits the cache; with == it would
    // be worked out again on every call.
    auto same = [](float a, float b) { return Engine::Mathf::Bits(a) == Engine::Mathf::Bits(b); };
    ScaleCache& c = scale_;
    if (c.valid && c.mode == scaleMode_ && same(c.screen.x, screen.x) && same(c.screen.y, screen.y) &&
        same(c.factor, scaleFactor_) && same(c.reference.x, referenceResolution_.x) &&
        same(c.reference.y, referenceResolution_.y) && same(c.match, matchWidthOrHeight_))
        return c.scale;
    // The values follow the member order of ScaleCache, so reordering its members means reordering
    // these.
    c = {screen, referenceResolution_, scaleFactor_, matchWidthOrHeight_, WorkOutScale(screen), scaleMode_, true};
    return c.scale;
}

float Canvas::WorkOutScale(Vector2 screen) const {
    if (scaleMode_ == CanvasScaleMode::ConstantPixelSize)
        return std::isfinite(scaleFactor_) && scaleFactor_ > 0.f ? scaleFactor_ : 1.f;
    const Vector2 ref = referenceResolution_;
    // Negated comparisons also catch NaN, which fails every > test.
    if (!(ref.x > 0.f) || !(ref.y > 0.f) || !(screen.x > 0.f) || !(screen.y > 0.f)) return 1.f;
    // Blending in log space keeps portrait and landscape symmetric: a screen twice as wide and half
    // as tall as the reference keeps the reference scale at a match of 0.5.
    const float match = std::isfinite(matchWidthOrHeight_) ? Mathf::Clamp01(matchWidthOrHeight_) : 0.5f;
    const float logWidth = std::log2(screen.x / ref.x);
    const float logHeight = std::log2(screen.y / ref.y);
    // With a 720x1280 reference, a 1440x1280 screen gives logs of 1 and 0; a match of 0.5 blends
    // them to 0.5, a scale of about 1.41.
    return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, match));
}

UIFrame Canvas::RootFrame(const UIModule& ui) const {
    const Vector2 screen = ui.screenSize();
    const float s = ScaleFor(screen);
    const RectTransform* rect = GetComponent<RectTransform>();
    const Vector2 pivot = rect ? rect->pivot() : Vector2{0.5f, 0.5f};
    const Vector2 size = screen / s;
    UIFrame f;
    // The pivot is in screen pixels, min and max in layout units around it. A 1440x2560 screen at
    // scale 2 with a centred pivot gives pivot (720, 1280), min (-360, -640) and max (360, 640).
    f.pivot = {pivot.x * screen.x, pivot.y * screen.y};
    f.scale = {s, s};
    f.min = {-size.x * pivot.x, -size.y * pivot.y};
    f.max = {size.x * (1.f - pivot.x), size.y * (1.f - pivot.y)};
    return f;
}

bool Canvas::IsRootCanvas() const {
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::OnEnable() {
    world().Module<UIModule>().Register(*this);
    registered_ = true;
}

void Canvas::OnDisable() {
    if (!registered_) return;
    registered_ = false;
    world().Module<UIModule>().Unregister(*this);
}

void Canvas::VisitFields(FieldVisitor& v) {
    v("scaleMode", scaleMode_)("scaleFactor", scaleFactor_)("referenceResolution", referenceResolution_);
    v("matchWidthOrHeight", matchWidthOrHeight_)("sortingOrder", sortingOrder_);
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::Canvas, Canvas)
