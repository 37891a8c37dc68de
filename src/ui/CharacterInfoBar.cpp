#include "ui/CharacterInfoBar.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace Game::Scripts::UI {

void CharacterInfoBar::VisitFields(Engine::FieldVisitor& v) {
    v("hp", hp)("armor", armor)("damping", damping)("dy", dy)("hideOffScreen", hideOffScreen);
}

void CharacterInfoBar::Start() {
    cam = Engine::Camera::main(world());
    rt = GetComponent<Engine::RectTransform>();
    screenSize = Engine::Screen::Of(world()).size();
}

void CharacterInfoBar::SetEnemyView() {
    enemyView_ = true;
    if (Engine::Slider* a = armor.Get()) a->gameObject().SetActive(false);
    if (Engine::Slider* h = hp.Get())
        if (auto* r = h->GetComponent<Engine::RectTransform>())
            r->SetAnchoredPosition({0.f, r->anchoredPosition().y});
}

void CharacterInfoBar::Update() {
    Engine::Transform* followed = target.Get();
    if (!followed) return;
    // Levels bring their own camera, and the window may change size.
    if (!cam) cam = Engine::Camera::main(world());
    Engine::Camera* camera = cam.Get();
    Engine::RectTransform* rect = rt.Get();
    if (!camera || !rect) return;
    screenSize = Engine::Screen::Of(world()).size();

    const Engine::Vector3 goal =
        camera->WorldToScreenPoint(followed->position() + Engine::Vector3{0, dy, 0}, screenSize);
    // Moving the bar leaves its parent where it was: the parent is laid out once for all three.
    const Engine::UIFrame parent = rect->ParentFrame();
    if (!placed_) {
        // A new bar starts over its character rather than sliding in from where the template sat.
        placed_ = true;
        rect->SetPositionIn(parent, goal);
    } else {
        const float k = std::clamp(world().deltaTime() * damping, 0.f, 1.f);
        const Engine::Vector3 at = rect->PositionIn(parent);
        rect->SetPositionIn(parent, at + (goal - at) * k);
    }
    if (hideOffScreen) HideIfNotVisible(parent);
}

void CharacterInfoBar::HideIfNotVisible(const Engine::UIFrame& parent) {
    const Engine::RectTransform* rect = rt.Get();
    if (!rect) return;
    const Engine::Vector3 p = rect->PositionIn(parent);
    const float w = screenSize.x, h = screenSize.y;
    const bool visible =
        p.z > 0.f && offset - w < p.x && p.x < w - offset && offset - h < p.y && p.y < h - offset;
    SetState(visible);
}

void CharacterInfoBar::SetState(bool state) {
    if (Engine::Slider* h = hp.Get()) h->gameObject().SetActive(state);
    // An enemy's armour bar stays hidden whatever the visibility.
    if (Engine::Slider* a = armor.Get()) a->gameObject().SetActive(state && !enemyView_);
}

}  // namespace Game::Scripts::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::UI::CharacterInfoBar, CharacterInfoBar)
