/*
 * Turns the enabled canvases of a world into a draw list and answers hit tests. Both go through
 * one depth-first walk, which lays out each object from its parent's frame and carries canvas
 * group state downwards, so drawing and touch agree on order and rectangles. Canvas order is
 * sorted lazily: changes only clear a flag, and the next walk sorts again.
 */
#include "engine/ui/UIModule.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace Engine {

Vector2 UIModule::screenSize() const {
    return Screen::Of(*world_).size();
}

Rect UIModule::safeArea() const {
    const ScreenRect r = Screen::Of(*world_).safeArea();
    return {r.x, r.y, r.width, r.height};
}

// Registering twice keeps the first entry and its sequence number. A canvas that was unregistered
// in between gets a new number, which puts it above the others of equal sorting order.
void UIModule::Register(Canvas& canvas) {
    for (const Entry& e : entries_)
        if (e.canvas == &canvas) return;
    entries_.push_back({&canvas, nextSequence_++});
    sorted_ = false;
}

void UIModule::Unregister(Canvas& canvas) {
    std::erase_if(entries_, [&](const Entry& e) { return e.canvas == &canvas; });
    sorted_ = false;
}

const std::vector<Canvas*>& UIModule::Canvases() {
    if (!sorted_) {
        std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            // Lower orders come first and so lie underneath. Orders 0, 0 and -1 with sequences 3,
            // 1 and 5 end up as sequences 5, 1, 3.
            if (a.canvas->sortingOrder() != b.canvas->sortingOrder())
                return a.canvas->sortingOrder() < b.canvas->sortingOrder();
            return a.sequence < b.sequence;
        });
        sorted_ = true;
    }
    // Nesting can change while canvases stay enabled (reparenting), so it is checked on each walk.
    canvases_.clear();
    for (const Entry& e : entries_)
        if (e.canvas->IsRootCanvas()) canvases_.push_back(e.canvas);
    return canvases_;
}

template <class Visitor>
void UIModule::Walk(bool drawing, Visitor&& visit) {
    // A group that ignores its parents restarts at alpha 1 and could show below a faded one, so
    // subtrees may be skipped only while no such group exists.
    const bool skipUnseen = drawing && !CanvasGroup::AnyIgnoresParents();
    for (Canvas* canvas : Canvases()) {
        const GameObject& root = canvas->gameObject();
        if (!root.activeInHierarchy() || root.IsDestroying()) continue;
        // The canvas object's own graphics and groups count like any element's.
        WalkObject(root, canvas->RootFrame(*this), Inherited{}, skipUnseen, visit);
    }
}

template <class Visitor>
void UIModule::WalkObject(const GameObject& object, const UIFrame& parent, Inherited inherited, bool skipUnseen,
                          Visitor& visit) {
    const Canvas* canvas = object.GetComponent<Canvas>();
    // A root canvas already received its finished frame from Walk; a nested canvas is laid out
    // like any other element.
    const UIFrame frame = canvas && canvas->IsRootCanvas()
                              ? parent
                              : RectTransform::Layout(object.GetComponent<RectTransform>(), parent, *this);
    // Groups are gathered before any graphic is visited, so they affect graphics on their own
    // object whatever the component order. `inherited` is a copy, which keeps changes from leaking
    // to siblings.
    for (const auto& c : object.components()) {
        auto* group = ComponentCast<const CanvasGroup>(c.get());
        if (!group || !group->enabled() || group->IsDestroying()) continue;
        if (group->ignoreParentGroups()) inherited = Inherited{};
        inherited.alpha *= group->alpha();
        inherited.interactable = inherited.interactable && group->interactable();
        inherited.blocksRaycasts = inherited.blocksRaycasts && group->blocksRaycasts();
    }
    // Every colour below is multiplied by this alpha: none of it would be drawn.
    if (skipUnseen && !(inherited.alpha > 0.f)) return;
    for (const auto& c : object.components()) {
        auto* graphic = ComponentCast<Graphic>(c.get());
        if (graphic && graphic->isActiveAndEnabled() && !graphic->IsDestroying())
            visit(*graphic, frame, inherited);
    }
    // Children come after their parent's graphics and so draw over them.
    for (const auto& child : object.children())
        if (child->activeSelf() && !child->IsDestroying()) WalkObject(*child, frame, inherited, skipUnseen, visit);
}

const std::vector<UIDrawItem>& UIModule::BuildDrawList() {
    drawList_.clear();
    Walk(true, [this](Graphic& g, const UIFrame& frame, const Inherited& inherited) {
        const Color c = g.color(), t = g.tint();
        // A colour alpha of 1, tint alpha of 0.5 and group alpha of 0.5 give 0.25.
        const Color color{c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a * inherited.alpha};
        if (!(color.a > 0.f)) return;
        drawList_.push_back({&g, frame.ScreenRect(), color, frame.scale});
    });
    return drawList_;
}

Graphic* UIModule::Raycast(Vector2 point) {
    Graphic* top = nullptr;
    // Walks without skipping, so a fully transparent target can still be hit. Later visits
    // overwrite `top`, leaving the hit that is drawn last.
    Walk(false, [&](Graphic& g, const UIFrame& frame, const Inherited& inherited) {
        if (g.raycastTarget() && inherited.blocksRaycasts && frame.ScreenRect().Contains(point)) top = &g;
    });
    return top;
}

}  // namespace Engine
