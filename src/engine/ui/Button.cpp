/*
 * Turns pointer events into a click callback and a tint on the target graphic. The down, up, enter
 * and exit handlers keep two flags, held and over, and leave the choice of colour to UpdateTint,
 * as the setters do. Clicks take their own path: they are checked against IsInteractable when they
 * arrive and ignore both flags.
 */
#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIModule.h"

namespace Engine {

void Button::SetInteractable(bool value) {
    interactable_ = value;
    if (!value) held_ = false;
    UpdateTint();
}

bool Button::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::EffectiveInteractable(gameObject());
}

void Button::SetTargetGraphic(Graphic* graphic) {
    // The graphic tinted last goes back to white here, because UpdateTint will only reach the new
    // one.
    if (Graphic* old = tinted_.Get(); old && old != graphic) old->SetTint({1, 1, 1, 1});
    targetGraphic_ = graphic;
    UpdateTint();
}

void Button::Awake() {
    if (!targetGraphic_) targetGraphic_ = GetComponent<Image>();
    UpdateTint();
}

void Button::OnDisable() {
    held_ = false;
    over_ = false;
    UpdateTint();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    // Told first: a listener may close the screen and take the button with it.
    world().Module<UIModule>().NotifyButtonClick(*this);
    onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData&) {
    // A press that lands while the button is not interactable does not count as held, so it shows
    // no pressed tint.
    held_ = IsInteractable();
    over_ = true;
    UpdateTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    held_ = false;
    UpdateTint();
}

void Button::OnPointerEnter(const PointerEventData&) {
    over_ = true;
    UpdateTint();
}

void Button::OnPointerExit(const PointerEventData&) {
    over_ = false;
    UpdateTint();
}

void Button::UpdateTint() {
    Graphic* g = targetGraphic_.Get();
    if (!g) return;
    // Remembered so that SetTargetGraphic can undo the tint later.
    tinted_ = g;
    if (!interactable_) {
        g->SetTint(kDisabledTint);
    } else if (held_ && over_) {
        g->SetTint(kPressedTint);
    } else {
        g->SetTint({1, 1, 1, 1});
    }
}

void Button::VisitFields(FieldVisitor& v) {
    v("interactable", interactable_)("targetGraphic", targetGraphic_);
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::Button, Button)
