#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIEvent.h"

namespace Engine {

// A clickable element. A click calls `onClick` when the button is interactable: its own flag, its
// object active, and every enclosing canvas group interactable. A button that is hit but not
// interactable swallows the click. Its target graphic (the Image on its object unless set) looks
// pressed while held and faded while the button's own flag is off.
class Button final : public Component,
                     public IPointerClickHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler {
public:
    static constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1.f};
    static constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    UIEvent<> onClick;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    bool IsInteractable() const;

    Graphic* targetGraphic() const { return targetGraphic_.Get(); }
    void SetTargetGraphic(Graphic* graphic);

    void Awake() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEventData& data) override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;
    void VisitFields(FieldVisitor& v) override;

private:
    void UpdateTint();

    bool interactable_ = true;
    Ref<Graphic> targetGraphic_;
    Ref<Graphic> tinted_;
    bool held_ = false;
    bool over_ = false;
};

}  // namespace Engine
