/*
 * Projects a world point through the main camera when LateUpdate runs and moves the label's
 * rectangle there. The height is settled first, from whether the optional line is active, and the
 * position second, so the height is right even while no camera exists.
 */
#include "world/PriceBoardFollower.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"

namespace Game::Scripts::InteractiveObjects {
namespace {
// Far enough off any screen that nothing of the label shows.
constexpr float kAway = -100000.f;
}  // namespace

void PriceBoardFollower::VisitFields(Engine::FieldVisitor& v) {
    v("target", target)("offset", offset)("optionalLine", optionalLine)("heightWithoutLine", heightWithoutLine);
}

void PriceBoardFollower::LateUpdate() {
    Engine::RectTransform* rect = GetComponent<Engine::RectTransform>();
    Engine::Transform* t = target.Get();
    if (!rect || !t) return;
    if (const Engine::GameObject* line = optionalLine.Get()) {
        // Read once, before the write below can replace the authored height; a negative value
        // marks it as not yet read.
        if (fullHeight_ < 0) fullHeight_ = rect->sizeDelta().y;
        const float height = line->activeSelf() ? fullHeight_ : heightWithoutLine;
        rect->SetSizeDelta({rect->sizeDelta().x, height});
    }
    // Levels bring their own camera.
    if (!cam_) cam_ = Engine::Camera::main(world());
    Engine::Camera* camera = cam_.Get();
    if (!camera) return;
    const Engine::Vector3 p =
        camera->WorldToScreenPoint(t->position() + offset, Engine::Screen::Of(world()).size());
    // At a depth of zero or less the projected x and y mean nothing, so the label is parked away.
    rect->SetPosition(p.z > 0 ? p : Engine::Vector3{kAway, kAway, 0});
}

}  // namespace Game::Scripts::InteractiveObjects

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::InteractiveObjects::PriceBoardFollower, PriceBoardFollower)
