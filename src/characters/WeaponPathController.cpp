#include "characters/WeaponPathController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/animation/AnimationEvents.h"
#include "engine/graphics/TrailRenderer.h"

namespace Game::Scripts::Character {
namespace {

// The first trail below `object` (itself first, then its children in order) that is not on its way
// out, among active objects only: the order GetComponentsInChildren lists them in, without the list,
// so a swing allocates nothing.
Engine::TrailRenderer* FirstLiveTrail(const Engine::GameObject& object) {
    if (!object.activeInHierarchy()) return nullptr;
    for (const auto& c : object.components())
        if (auto* t = Engine::ComponentCast<Engine::TrailRenderer>(c.get()); t && !t->IsDestroying()) return t;
    for (const auto& child : object.children())
        if (Engine::TrailRenderer* t = FirstLiveTrail(*child)) return t;
    return nullptr;
}

}  // namespace

void WeaponPathController::VisitFields(Engine::FieldVisitor& v) {
    v("line", line);
}

void WeaponPathController::StartLine() {
    if (!line || line->IsDestroying()) {
        // A model being replaced in this frame is still in the tree: skip its trail.
        line = FirstLiveTrail(gameObject());
    }
    Engine::TrailRenderer* trail = line.Get();
    if (!trail) return;
    // Cleared first, so the new swing does not join up with the last one.
    trail->Clear();
    trail->SetEnabled(true);
}

void WeaponPathController::EndLine() {
    if (Engine::TrailRenderer* trail = line.Get()) trail->SetEnabled(false);
}

}  // namespace Game::Scripts::Character

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::Character::WeaponPathController, WeaponPathController)
// The swing animation starts the trail through this.
BLOCKSTEAD_ANIMATION_EVENT(Game::Scripts::Character::WeaponPathController, StartLine)
