/*
 * Tracks each mouse or finger as a Pointer and turns raw input into handler calls on UI objects.
 * The four public input calls take a guard, find or create the pointer, and pass it to Move for
 * raycasting, hover and dragging, or to Release for ending a press. Handlers are found by walking
 * from the hit object up through its parents, and Execute delivers to the matching components on
 * one object. Handlers can change or remove objects, so targets are kept as Ref and read again
 * between deliveries. Each event carries a snapshot made by Data.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIModule.h"

namespace Engine {

namespace {

bool Receives(const Component& c) {
    return c.isActiveAndEnabled() && !c.IsDestroying();
}

template <class Handler>
bool Handles(const GameObject& object) {
    for (const auto& c : object.components())
        if (Receives(*c) && dynamic_cast<Handler*>(c.get())) return true;
    // Component does not derive from the handler interfaces, so the test above needs dynamic_cast
    // to cross over to them.
    return false;
}

template <class Handler>
GameObject* NearestHandler(GameObject* object) {
    for (GameObject* o = object; o; o = o->parent())
        if (Handles<Handler>(*o)) return o;
    return nullptr;
}

// Any one of the three drag events makes an object draggable.
GameObject* NearestDragHandler(GameObject* object) {
    for (GameObject* o = object; o; o = o->parent())
        if (Handles<IBeginDragHandler>(*o) || Handles<IDragHandler>(*o) || Handles<IEndDragHandler>(*o))
            return o;
    return nullptr;
}

bool Contains(const std::vector<Ref<GameObject>>& list, const GameObject* object) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<GameObject>& r) { return r.Get() == object; });
}

}  // namespace

// What one pointer remembers between input calls. current is the latest raycast hit and enter the
// object hover was last updated for; click, up and drag are chosen at the press and keep their
// targets even when the pointer moves elsewhere.
struct EventSystem::Pointer {
    int id = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
    Ref<GameObject> current;
    Ref<GameObject> enter;
    Ref<GameObject> press;
    Ref<GameObject> up;
    Ref<GameObject> click;
    Ref<GameObject> drag;
    // The entered objects, deepest first: the hit object and its ancestors.
    std::vector<Ref<GameObject>> hovered;
    // Working list for UpdateHover, which swaps it with hovered at the end so that both buffers
    // are reused.
    std::vector<Ref<GameObject>> chain;
};

namespace {

// Input that arrives while a handler runs would see half-updated pointer state; it is refused.
class InputGuard {
public:
    explicit InputGuard(bool& busy) : busy_(busy), ok_(!busy) {
        if (ok_) {
            busy_ = true;
        } else {
            Log::Warning("pointer input sent from inside a pointer event handler is ignored");
        }
    }
    ~InputGuard() {
        // Only the guard that set the flag clears it; a refused one must leave the outer call's
        // flag standing.
        if (ok_) busy_ = false;
    }
    explicit operator bool() const { return ok_; }

private:
    bool& busy_;
    bool ok_;
};

}  // namespace

EventSystem::EventSystem(World& world) : world_(&world) {}
EventSystem::~EventSystem() = default;

void EventSystem::SetDragThreshold(float pixels) {
    // Non-finite values are ignored and negative ones become 0, at which the first move after a
    // press already starts a drag.
    if (std::isfinite(pixels)) dragThreshold_ = std::max(0.f, pixels);
}

EventSystem::Pointer* EventSystem::Find(int id) const {
    for (const auto& p : pointers_)
        if (p->id == id) return p.get();
    return nullptr;
}

EventSystem::Pointer& EventSystem::Get(int id) {
    if (Pointer* p = Find(id)) return *p;
    // Each Pointer is allocated on its own, so references to it hold while the vector grows.
    pointers_.push_back(std::make_unique<Pointer>());
    pointers_.back()->id = id;
    return *pointers_.back();
}

void EventSystem::Remove(int id) {
    std::erase_if(pointers_, [id](const std::unique_ptr<Pointer>& p) { return p->id == id; });
}

GameObject* EventSystem::Raycast(Vector2 position) const {
    Graphic* hit = world_->Module<UIModule>().Raycast(position);
    return hit ? &hit->gameObject() : nullptr;
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    const Pointer* p = Find(pointerId);
    // Uses the hit stored by the last Move rather than casting again.
    return p && p->current.Get() != nullptr;
}

bool EventSystem::IsPointerDown(int pointerId) const {
    const Pointer* p = Find(pointerId);
    return p && p->pressed;
}

bool EventSystem::IsDragging(int pointerId) const {
    const Pointer* p = Find(pointerId);
    return p && p->dragging;
}

PointerEventData EventSystem::Data(const Pointer& p) const {
    PointerEventData d;
    d.pointerId = p.id;
    d.position = p.position;
    d.delta = p.delta;
    d.pressPosition = p.pressPosition;
    d.pointerCurrentRaycast = p.current.Get();
    d.pointerEnter = p.enter.Get();
    d.pointerPress = p.press.Get();
    d.pointerDrag = p.drag.Get();
    d.dragging = p.dragging;
    d.eligibleForClick = p.eligibleForClick;
    return d;
}

// Calls the method on every receiving component of the target that implements Handler. It returns
// false when there were none at the time of gathering, and true otherwise, even if an earlier
// handler disabled the rest.
template <class Handler>
bool EventSystem::Execute(GameObject* target, const PointerEventData& data,
                          void (Handler::*method)(const PointerEventData&)) {
    if (!target) return false;
    // The nesting depth picks the buffer, so a delivery started inside a handler does not clear
    // the list being walked here.
    const auto slot = static_cast<std::size_t>(depth_);
    if (scratch_.size() <= slot) scratch_.resize(slot + 1);
    scratch_[slot].clear();
    for (const auto& c : target->components())
        if (Receives(*c) && dynamic_cast<Handler*>(c.get())) scratch_[slot].push_back(c.get());
    if (scratch_[slot].empty()) return false;
    ++depth_;
    // Indexing each time: a nested delivery may grow the outer list of buffers.
    for (std::size_t i = 0; i < scratch_[slot].size(); ++i) {
        Component* c = scratch_[slot][i];
        // A handler earlier in the list may have disabled this one.
        if (Receives(*c)) (dynamic_cast<Handler*>(c)->*method)(data);
    }
    --depth_;
    return true;
}

template <class Handler>
GameObject* EventSystem::ExecuteHierarchy(GameObject* target, const PointerEventData& data,
                                          void (Handler::*method)(const PointerEventData&)) {
    GameObject* handler = NearestHandler<Handler>(target);
    if (handler) Execute<Handler>(handler, data, method);
    return handler;
}

void EventSystem::UpdateHover(Pointer& p, GameObject* target) {
    // A null target alone is no reason to stop: the entered object may be gone while its ancestors
    // in hovered still wait for their exit.
    if (target == p.enter.Get() && (target != nullptr || p.hovered.empty())) return;
    p.chain.clear();
    for (GameObject* o = target; o; o = o->parent()) p.chain.emplace_back(o);

    // Exits first, told of the old object; then enters, told of the new one.
    PointerEventData data = Data(p);
    // Moving from child A to its sibling B under panel P compares [A, P] with [B, P]: A exits, B
    // enters, and P hears nothing.
    for (std::size_t i = 0; i < p.hovered.size(); ++i) {
        GameObject* o = p.hovered[i].Get();
        if (o && !Contains(p.chain, o))
            Execute<IPointerExitHandler>(o, data, &IPointerExitHandler::OnPointerExit);
    }
    p.enter = target;
    // data is a copy made before the exits, so changing p.enter does not reach it.
    data.pointerEnter = target;
    for (std::size_t i = 0; i < p.chain.size(); ++i) {
        GameObject* o = p.chain[i].Get();
        if (o && !Contains(p.hovered, o))
            Execute<IPointerEnterHandler>(o, data, &IPointerEnterHandler::OnPointerEnter);
    }
    p.hovered.swap(p.chain);
}

void EventSystem::ExitAll(Pointer& p) {
    // Taken before enter is cleared, so that exit handlers still see the object being left.
    PointerEventData data = Data(p);
    std::vector<Ref<GameObject>> left;
    left.swap(p.hovered);
    p.enter.Reset();
    for (const Ref<GameObject>& r : left)
        if (GameObject* o = r.Get())
            Execute<IPointerExitHandler>(o, data, &IPointerExitHandler::OnPointerExit);
}

void EventSystem::Move(Pointer& p, Vector2 position) {
    // Must come before the position is overwritten, as the delta is measured from the previous
    // one.
    p.delta = position - p.position;
    p.position = position;
    GameObject* hit = Raycast(position);
    p.current = hit;
    UpdateHover(p, hit);
    if (!p.pressed) return;

    GameObject* drag = p.drag.Get();
    // Squared lengths avoid a square root. At a threshold of 10, a move of (6, 8) gives 36 + 64 =
    // 100 and starts the drag, while (5, 8) gives 89 and does not.
    if (drag && !p.dragging &&
        (position - p.pressPosition).sqrMagnitude() >= dragThreshold_ * dragThreshold_) {
        p.eligibleForClick = false;
        if (GameObject* up = p.up.Get(); up && up != drag) {
            Execute<IPointerUpHandler>(up, Data(p), &IPointerUpHandler::OnPointerUp);
            // Cleared so that Release does not send this object a second up.
            p.up.Reset();
        }
        if (p.press.Get() != drag) p.press.Reset();
        // Set before the begin event so that its data already reports a drag.
        p.dragging = true;
        Execute<IBeginDragHandler>(drag, Data(p), &IBeginDragHandler::OnBeginDrag);
    }
    // The move that starts a drag also reaches this, so OnBeginDrag is followed at once by OnDrag
    // when the pointer moved. The target is read again because the begin handler may have removed
    // it.
    if (p.dragging && p.delta != Vector2::zero())
        if (GameObject* dragged = p.drag.Get())
            Execute<IDragHandler>(dragged, Data(p), &IDragHandler::OnDrag);
}

// Ends a press in a fixed order: up, then click or drop, then the end of the drag. The pointer's
// fields are cleared last, and hover is left alone for the caller.
void EventSystem::Release(Pointer& p) {
    // One snapshot serves all the events below, so the drop and end handlers still see dragging as
    // it was at the release.
    const PointerEventData data = Data(p);
    if (GameObject* up = p.up.Get()) Execute<IPointerUpHandler>(up, data, &IPointerUpHandler::OnPointerUp);
    // Looked up after the up event, so a click handler that was disabled by it is passed over.
    GameObject* clickNow = NearestHandler<IPointerClickHandler>(p.current.Get());
    if (p.eligibleForClick && clickNow && clickNow == p.click.Get()) {
        Execute<IPointerClickHandler>(clickNow, data, &IPointerClickHandler::OnPointerClick);
    } else if (p.dragging) {
        ExecuteHierarchy<IDropHandler>(p.current.Get(), data, &IDropHandler::OnDrop);
    }
    // The drop is judged while whatever the pointer is over still counts as entered.
    if (p.dragging)
        if (GameObject* drag = p.drag.Get())
            Execute<IEndDragHandler>(drag, data, &IEndDragHandler::OnEndDrag);
    p.pressed = false;
    p.dragging = false;
    p.eligibleForClick = false;
    p.press.Reset();
    p.up.Reset();
    p.click.Reset();
    p.drag.Reset();
}

void EventSystem::PointerDown(int pointerId, Vector2 position) {
    InputGuard guard(handling_);
    if (!guard) return;
    // Asked before Get, which would create the pointer and make it look known.
    const bool known = Find(pointerId) != nullptr;
    Pointer& p = Get(pointerId);
    // A new pointer starts where it lands, so its first delta is zero rather than a jump from the
    // origin.
    if (!known) p.position = position;
    // A second down without an up: finish the first press before starting the next.
    if (p.pressed) Release(p);
    Move(p, position);

    // Set only after Move, which then updates hover for the new position without testing for a
    // drag.
    p.pressed = true;
    p.dragging = false;
    p.eligibleForClick = true;
    p.pressPosition = position;
    GameObject* hit = p.current.Get();
    p.click = NearestHandler<IPointerClickHandler>(hit);
    p.up = NearestHandler<IPointerUpHandler>(hit);
    p.drag = NearestDragHandler(hit);
    // The click handler stands in as the pressed object while the down event is sent; an object
    // that handles the down replaces it afterwards.
    p.press = p.click;
    GameObject* down =
        ExecuteHierarchy<IPointerDownHandler>(hit, Data(p), &IPointerDownHandler::OnPointerDown);
    if (down) p.press = down;
}

void EventSystem::PointerMove(int pointerId, Vector2 position) {
    InputGuard guard(handling_);
    if (!guard) return;
    const bool known = Find(pointerId) != nullptr;
    Pointer& p = Get(pointerId);
    if (!known) p.position = position;
    Move(p, position);
}

void EventSystem::PointerUp(int pointerId, Vector2 position) {
    InputGuard guard(handling_);
    if (!guard) return;
    Pointer* p = Find(pointerId);
    if (!p) {
        // An up for an unknown finger has no press to end; the mouse can appear this way, as it
        // exists without one.
        if (pointerId != kMouseId) return;
        p = &Get(pointerId);
        p->position = position;
    }
    // This last move can itself start a drag. Pressing a draggable at (100, 100) and releasing at
    // (100, 120) with a threshold of 10 gives begin, drag, drop and end within this call, and no
    // click.
    if (position != p->position) Move(*p, position);
    if (p->pressed) Release(*p);
    // The mouse keeps its entry and hover state, since it goes on hovering between presses.
    if (pointerId == kMouseId) return;
    // A lifted finger leaves what it was over, after its drag has ended.
    ExitAll(*p);
    Remove(pointerId);
}

void EventSystem::PointerCancel(int pointerId) {
    InputGuard guard(handling_);
    if (!guard) return;
    Pointer* p = Find(pointerId);
    if (!p) return;
    // Sends the up and end-drag events without going through Release, which could also click or
    // drop.
    if (p->pressed) {
        const PointerEventData data = Data(*p);
        if (GameObject* up = p->up.Get())
            Execute<IPointerUpHandler>(up, data, &IPointerUpHandler::OnPointerUp);
        if (p->dragging)
            if (GameObject* drag = p->drag.Get())
                Execute<IEndDragHandler>(drag, data, &IEndDragHandler::OnEndDrag);
        p->pressed = false;
        p->dragging = false;
    }
    ExitAll(*p);
    // Removes the mouse too; its next down, move or up creates a fresh entry.
    Remove(pointerId);
}

}  // namespace Engine
