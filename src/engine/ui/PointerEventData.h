#pragma once

#include "engine/math/Math.h"

namespace Engine {

class GameObject;

// What a pointer event handler is told. Positions are screen pixels (origin bottom-left, y up).
// The objects are valid for the duration of the call.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    // Movement since the previous event of this pointer.
    Vector2 delta;
    Vector2 pressPosition;
    // The object under the pointer now (the hit raycast target), nullptr over nothing.
    GameObject* pointerCurrentRaycast = nullptr;
    // The deepest object the pointer is over as far as enter and exit go; at a drop or the end of
    // a drag, what the pointer was released over.
    GameObject* pointerEnter = nullptr;
    // The object that took the press (its down, or else its click handler).
    GameObject* pointerPress = nullptr;
    // The object being dragged, once a drag has been picked for this press.
    GameObject* pointerDrag = nullptr;
    bool dragging = false;
    bool eligibleForClick = false;
};

// Components implement the events they want. An event goes to the hit object or, failing that,
// its nearest ancestor with a component that handles it; enter and exit go to every object from
// the hit one up to the first one the pointer was already over.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

// Told when a drag is released over it, before the dragged object's end-drag.
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(const PointerEventData& data) = 0;
};

}  // namespace Engine
