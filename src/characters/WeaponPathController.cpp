#include "characters/WeaponPathController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/animation/AnimationEvents.h"
#include "engine/graphics/TrailRenderer.h"

namespace Game::Scripts::Character {

void WeaponPathController::VisitFields(Engine::FieldVisitor& v) {
    v("line", line);
}

void WeaponPathController::StartLine() {
    if (!line || line->IsDestroying()) {
        // A model being replaced in this frame is still in the tree: skip its trail.
        line = nullptr;
        for (Engine::TrailRenderer* t : GetComponentsInChildren<Engine::TrailRenderer>(false)) {
            if (t->IsDestroying()) continue;
            line = t;
            break;
        }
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
