#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/core/World.h"
#include "engine/events/Subject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class Button;
class Canvas;
class Graphic;

// One UI element to draw, in the order they are drawn (later ones on top).
struct UIDrawItem {
    const Graphic* graphic = nullptr;
    Rect rect;
    // The element's colour times its tint, with the alpha of its canvas groups multiplied in.
    Color color;
    // Screen pixels per layout unit along each axis (font sizes and slice borders scale with it).
    Vector2 scale{1, 1};
};

// The UI model of a world: its canvases in drawing order and the walk that both drawing and
// hit-testing use. The layout follows the world's Screen (size and safe area), which the front
// end keeps up to date.
class UIModule final : public WorldModule {
public:
    explicit UIModule(World& world) : world_(&world) {}

    // The world's screen, in pixels.
    Vector2 screenSize() const;
    Rect safeArea() const;

    // Canvases register themselves while enabled.
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    void SortingChanged() { sorted_ = false; }
    // The root canvases in drawing order.
    const std::vector<Canvas*>& Canvases();

    // Every visible graphic in drawing order. The list is rebuilt in place on each call.
    const std::vector<UIDrawItem>& BuildDrawList();
    // The topmost raycast target under a screen point, skipping elements whose canvas groups do
    // not block raycasts; nullptr when none.
    Graphic* Raycast(Vector2 screenPoint);

    World& world() const { return *world_; }

    // Every button that took a click, just before its own listeners run (a click sound listens here).
    Observable<Button*>& OnButtonClick() { return onButtonClick_; }
    void NotifyButtonClick(Button& button) { onButtonClick_.OnNext(&button); }

private:
    struct Entry {
        Canvas* canvas;
        std::uint64_t sequence;
    };
    struct Inherited {
        float alpha = 1.f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };

    // `drawing`: only what can show is wanted, so a subtree whose groups bring the alpha to 0 is
    // left unvisited (when no group ignores its parents, nothing below it can show).
    template <class Visitor>
    void Walk(bool drawing, Visitor&& visit);
    template <class Visitor>
    void WalkObject(const GameObject& object, const UIFrame& parent, Inherited inherited, bool skipUnseen,
                    Visitor& visit);

    World* world_;
    std::vector<Entry> entries_;
    std::vector<Canvas*> canvases_;
    std::uint64_t nextSequence_ = 0;
    bool sorted_ = true;
    std::vector<UIDrawItem> drawList_;
    Subject<Button*> onButtonClick_;
};

}  // namespace Engine
