#pragma once

#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {

class Component;
class UIModule;

// Turns pointer input into UI events. The desktop app, the headless runner and tests all drive it
// through the same calls, with positions in screen pixels (origin bottom-left, y up).
//
// Every pointer id is a finger that exists from its down to its up, except kMouseId, which hovers
// between presses. Per pointer:
// - moves update what it is over: exit for the objects it left (deepest first), then enter for the
//   objects it reached (deepest first); an object stays entered while the pointer is over its children;
// - down goes to the hit object's nearest down handler; the click, up and drag handlers are picked
//   from the hit object at the same moment;
// - moving farther than the drag threshold from the press point begins a drag of the nearest object
//   that handles drags; a drag cancels the click and releases a press handler that is not dragged;
// - up: the up handler, then the click (when released over the same click handler with no drag) or
//   the drop on what is under the pointer, then the end of the drag, and only then, for a finger,
//   the exits its lifting causes.
// Objects hidden from hit-testing (no raycast target, or a canvas group that does not block
// raycasts, as a dragged copy should be) are seen through.
class EventSystem final : public WorldModule {
public:
    static constexpr int kMouseId = -1;

    explicit EventSystem(World& world);
    ~EventSystem() override;

    void PointerDown(int pointerId, Vector2 position);
    void PointerMove(int pointerId, Vector2 position);
    void PointerUp(int pointerId, Vector2 position);
    // The pointer is gone without a release (focus lost, touch cancelled, mouse left the window):
    // its drag ends where it is, with no click and no drop, and it leaves what it was over.
    void PointerCancel(int pointerId);

    // Distance in screen pixels a press must move before it becomes a drag.
    float dragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float pixels);

    // The topmost UI object that takes hits at a screen point; nullptr when none.
    GameObject* Raycast(Vector2 position) const;
    // Whether the pointer is over UI that takes hits (the game view should ignore it then).
    bool IsPointerOverUI(int pointerId) const;
    bool IsPointerDown(int pointerId) const;
    bool IsDragging(int pointerId) const;

private:
    struct Pointer;

    Pointer* Find(int id) const;
    Pointer& Get(int id);
    void Remove(int id);
    void Move(Pointer& p, Vector2 position);
    void UpdateHover(Pointer& p, GameObject* target);
    void ExitAll(Pointer& p);
    void Release(Pointer& p);
    PointerEventData Data(const Pointer& p) const;

    template <class Handler>
    bool Execute(GameObject* target, const PointerEventData& data,
                 void (Handler::*method)(const PointerEventData&));
    template <class Handler>
    GameObject* ExecuteHierarchy(GameObject* target, const PointerEventData& data,
                                 void (Handler::*method)(const PointerEventData&));

    World* world_;
    float dragThreshold_ = 10.f;
    std::vector<std::unique_ptr<Pointer>> pointers_;
    // Handlers are gathered before they are called, since a handler may add components; nested
    // deliveries each get their own buffer.
    std::vector<std::vector<Component*>> scratch_;
    int depth_ = 0;
    bool handling_ = false;
};

}  // namespace Engine
