/*
 * Gives UI tests a ready world with one canvas, helpers to place elements, and components that
 * write down the pointer events they receive. A test builds elements under root, attaches
 * recorders with Record(), sends touches through the event system and compares the journal. All
 * recorders attached that way write to the fixture's one journal, so the order of events across
 * objects can be checked as well as their number.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"
#include "support/UiElement.h"

namespace UITest {

// Writes the pointer events it gets into a shared journal as "<object>.<Event>".
class Recorder : public Engine::Component,
                 public Engine::IPointerEnterHandler,
                 public Engine::IPointerExitHandler,
                 public Engine::IPointerDownHandler,
                 public Engine::IPointerUpHandler,
                 public Engine::IPointerClickHandler {
public:
    // Not owned. While it is null, events still update last but are not written down.
    std::vector<std::string>* journal = nullptr;
    // A copy of the latest event, so a test can look at its data after the call that delivered it
    // has returned.
    Engine::PointerEventData last;

    void OnPointerEnter(const Engine::PointerEventData& d) override { Note("Enter", d); }
    void OnPointerExit(const Engine::PointerEventData& d) override { Note("Exit", d); }
    void OnPointerDown(const Engine::PointerEventData& d) override { Note("Down", d); }
    void OnPointerUp(const Engine::PointerEventData& d) override { Note("Up", d); }
    void OnPointerClick(const Engine::PointerEventData& d) override { Note("Click", d); }

protected:
    // The handlers all end here, so an entry has the same form whatever the event: a click on
    // "Close" becomes "Close.Click".
    void Note(const char* what, const Engine::PointerEventData& d) {
        last = d;
        if (journal) journal->push_back(gameObject().name() + "." + what);
    }
};

// A recorder that can also be dragged and dropped on.
class DragRecorder : public Recorder,
                     public Engine::IBeginDragHandler,
                     public Engine::IDragHandler,
                     public Engine::IEndDragHandler,
                     public Engine::IDropHandler {
public:
    // Drag events use the inherited Note(), so they stand in the same journal as the downs and
    // ups, in the order they came.
    void OnBeginDrag(const Engine::PointerEventData& d) override { Note("BeginDrag", d); }
    void OnDrag(const Engine::PointerEventData& d) override { Note("Drag", d); }
    void OnEndDrag(const Engine::PointerEventData& d) override { Note("EndDrag", d); }
    void OnDrop(const Engine::PointerEventData& d) override { Note("Drop", d); }
};

// A portrait phone screen whose layout units are its pixels, so rectangles read as they are set.
class UIFixture {
public:
    // The order of these members matters: the scene comes from the world, MakeCanvas() needs the
    // scene, and events is fetched from the world.
    Engine::World world{1};
    Engine::Scene& scene = world.CreateScene("UI");
    Engine::GameObject& root = MakeCanvas("Canvas");
    Engine::EventSystem& events = world.Module<Engine::EventSystem>();
    // Recorders keep a pointer to this, so it must stay in place while they can still receive
    // events.
    std::vector<std::string> journal;

    UIFixture() { Engine::Screen::Of(world).SetSize(720, 1280); }

    // Also usable for further canvases, where sortingOrder sets how they stack against the first
    // one.
    Engine::GameObject& MakeCanvas(const std::string& name, int sortingOrder = 0) {
        Engine::GameObject& o = scene.CreateObject(name);
        o.AddComponent<Engine::RectTransform>();
        auto& canvas = o.AddComponent<Engine::Canvas>();
        // Keeps one unit at one pixel whatever the screen size; a test that wants scaling changes
        // the mode itself.
        canvas.SetScaleMode(Engine::CanvasScaleMode::ConstantPixelSize);
        canvas.SetSortingOrder(sortingOrder);
        return o;
    }

    // An element at a rectangle given in the parent's units from its bottom-left corner.
    Engine::GameObject& Element(const std::string& name, Engine::GameObject& parent, float x, float y,
                                float w, float h, bool image = true) {
        Engine::GameObject& o = TestSupport::PlaceElement(scene, name, parent.transform(), x, y, w, h);
        // Pass false for an element that should draw nothing itself or that will carry another
        // graphic, such as Text.
        if (image) o.AddComponent<Engine::Image>();
        return o;
    }

    // Record<DragRecorder>(o) also catches drags and drops. The type needs a journal member that
    // can point to the fixture's list.
    template <class R = Recorder>
    R& Record(Engine::GameObject& o) {
        auto& r = o.AddComponent<R>();
        r.journal = &journal;
        return r;
    }

    // A full tap: down and up at one point.
    void Tap(Engine::Vector2 p, int id = 0) {
        // Both calls carry the same id, which is what ties the release to its press.
        events.PointerDown(id, p);
        events.PointerUp(id, p);
    }
};

}  // namespace UITest
